/*
 * Tests how InitFormatSettingsFromSystem reads the POSIX locale variables into the current format
 * settings and into the startup settings. The C and POSIX locales, the absence of any locale
 * variable, and a locale that is not installed all give German conventions: decimal comma, point
 * for thousands, "dd.mm.yyyy" and German month names. An installed en_US.UTF-8 is converted into
 * its own separators and date pattern. Each test first creates a ScopedFormatSettings, and the
 * locale variables are changed only through ScopedEnv.
 */
#include "platform/USystemLocale.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <string>

namespace zr {
namespace {

using test::ScopedEnv;

TEST(SystemLocale, CAndPosixLocalesGiveGermanConventions) {
    ScopedFormatSettings keep;
    for (const char* name : {"C", "POSIX", "C.UTF-8", "C.utf8"}) {
        ScopedEnv all("LC_ALL", name);
        // English settings go in first, so the German results can only come from the
        // initialisation and not from settings left behind by an earlier case.
        SetFormatSettings(EnglishFormatSettings());
        InitFormatSettingsFromSystem();
        EXPECT_EQ(FormatSettings().DecimalSeparator, ',') << name;
        EXPECT_EQ(FormatSettings().ShortDateFormat, "dd.mm.yyyy") << name;
        EXPECT_EQ(FormatSettings().LongMonthNames[0], "Januar") << name;
        EXPECT_EQ(StartupFormatSettings().DecimalSeparator, ',') << name;
    }
}

TEST(SystemLocale, NoLocaleVariablesGiveGermanConventions) {
    ScopedFormatSettings keep;
    // Unsetting all four variables leaves the process with no locale hint at all.
    ScopedEnv all("LC_ALL", std::nullopt);
    ScopedEnv numeric("LC_NUMERIC", std::nullopt);
    ScopedEnv time("LC_TIME", std::nullopt);
    ScopedEnv lang("LANG", std::nullopt);
    SetFormatSettings(EnglishFormatSettings());
    InitFormatSettingsFromSystem();
    EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
    EXPECT_EQ(FormatSettings().ThousandSeparator, '.');
}

TEST(SystemLocale, MissingLocaleFallsBackToGerman) {
    ScopedFormatSettings keep;
    // A locale name that no system installs tests the fallback path.
    ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
    InitFormatSettingsFromSystem();
    EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd.mm.yyyy");
}

// The startup settings are taken when the settings are initialised from the system; a later
// SetFormatSettings changes only the current ones.
TEST(SystemLocale, StartupSettingsStayWhenCurrentOnesChange) {
    ScopedFormatSettings keep;
    ScopedEnv all("LC_ALL", "C");
    InitFormatSettingsFromSystem();
    SetFormatSettings(EnglishFormatSettings());
    EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
    EXPECT_EQ(StartupFormatSettings().DecimalSeparator, ',');
}

// Runs only where the machine has the locale; the conversion of its patterns is what is checked.
TEST(SystemLocale, InstalledEnglishLocaleIsRead) {
    ScopedFormatSettings keep;
    ScopedEnv all("LC_ALL", "en_US.UTF-8");
    // Checks with newlocale whether the locale exists; nullptr means it is not installed, and the
    // test is skipped.
    locale_t probe = newlocale(LC_ALL_MASK, "en_US.UTF-8", nullptr);
    if (probe == nullptr) GTEST_SKIP() << "en_US.UTF-8 is not installed";
    freelocale(probe);
    InitFormatSettingsFromSystem();
    EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
    EXPECT_EQ(FormatSettings().ThousandSeparator, ',');
    EXPECT_EQ(FormatSettings().DateSeparator, '/');
    // The converted pattern uses the same letters as the German "dd.mm.yyyy", with month and day
    // in the other order.
    EXPECT_EQ(FormatSettings().ShortDateFormat, "mm/dd/yyyy");
    EXPECT_EQ(FormatSettings().LongMonthNames[0], "January");
}

}  // namespace
}  // namespace zr
