#include "shell/UAppTitle.h"

namespace zr {

const std::string& ApplicationTitle() {
    // Users find the add-on in the taskbar by any of the words their office uses for these invoices.
    static const std::string title = "Schlussrechnung Endrechnung Akontorechnung Abschlagsrechnung";
    return title;
}

}  // namespace zr
