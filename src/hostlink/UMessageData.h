// TMessageData: one message on the pipe, an ID (8-bit text; zr never sets one and ignores the answer's)
// and its body. Handed around as IMessageData and freed with its last reference.
#pragma once

#include "UStreamStorage.h"

#include <memory>
#include <string>

namespace zr {

class TMessageData {
public:
    std::string ID;
    TStreamStorage Data;
};

using IMessageData = std::shared_ptr<TMessageData>;

// A new empty message.
IMessageData NewMessageData();

}  // namespace zr
