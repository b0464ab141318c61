// How the user answered a question: the confirming button ("Ja"), the other button ("Nein"), or neither (Escape,
// the window's close box). A question that guards work tells the last apart from "Nein": leaving a question
// alone must never throw work away.
#pragma once

namespace zr {

enum class TAnswer { Yes, No, Dismissed };

}  // namespace zr
