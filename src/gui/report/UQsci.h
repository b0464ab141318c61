// QScintilla for this build: its headers still say "signals" and "slots", which this program builds without
// (QT_NO_KEYWORDS). Every use of QScintilla includes it through here.
#pragma once

#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots
