/*
 * Creates empty messages, each freed with its last shared reference.
 */
#include "UMessageData.h"

namespace zr {

IMessageData NewMessageData() { return std::make_shared<TMessageData>(); }

}  // namespace zr
