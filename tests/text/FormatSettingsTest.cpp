#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <locale.h>
#include <string>

namespace zr {
namespace {

TEST(FormatSettings, GermanConventions) {
    const TFormatSettings s = GermanFormatSettings();
    EXPECT_EQ(s.DecimalSeparator, ',');
    EXPECT_EQ(s.ThousandSeparator, '.');
    EXPECT_EQ(s.DateSeparator, '.');
    EXPECT_EQ(s.TimeSeparator, ':');
    EXPECT_EQ(s.ShortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(s.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(s.LongMonthNames[2], "M\xE4rz");
    EXPECT_EQ(s.ShortMonthNames[9], "Okt");
    EXPECT_EQ(s.LongDayNames[0], "Sonntag");
    EXPECT_EQ(s.ShortDayNames[6], "Sa");
}

TEST(FormatSettings, EnglishConventions) {
    const TFormatSettings s = EnglishFormatSettings();
    EXPECT_EQ(s.DecimalSeparator, '.');
    EXPECT_EQ(s.ThousandSeparator, ',');
    EXPECT_EQ(s.DateSeparator, '/');
    EXPECT_EQ(s.ShortDateFormat, "m/d/yyyy");
    EXPECT_EQ(s.TimeAMString, "AM");
    EXPECT_EQ(s.LongMonthNames[11], "December");
    EXPECT_EQ(s.LongDayNames[0], "Sunday");
}

TEST(FormatSettings, ScopedSettingsRestoreWhatWasInForce) {
    const char before = FormatSettings().DecimalSeparator;
    {
        ScopedFormatSettings english(EnglishFormatSettings());
        EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
        {
            ScopedFormatSettings keep;
            TFormatSettings changed = FormatSettings();
            changed.DecimalSeparator = '#';
            SetFormatSettings(changed);
            EXPECT_EQ(FormatSettings().DecimalSeparator, '#');
        }
        EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
    }
    EXPECT_EQ(FormatSettings().DecimalSeparator, before);
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (hadOld_) {
            setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

TEST(FormatSettings, CAndPosixLocalesGiveGermanConventions) {
    ScopedFormatSettings keep;
    for (const char* name : {"C", "POSIX", "C.UTF-8", "C.utf8"}) {
        ScopedEnv all("LC_ALL", name);
        SetFormatSettings(EnglishFormatSettings());
        InitFormatSettingsFromSystem();
        EXPECT_EQ(FormatSettings().DecimalSeparator, ',') << name;
        EXPECT_EQ(FormatSettings().ShortDateFormat, "dd.mm.yyyy") << name;
        EXPECT_EQ(FormatSettings().LongMonthNames[0], "Januar") << name;
        EXPECT_EQ(StartupFormatSettings().DecimalSeparator, ',') << name;
    }
}

TEST(FormatSettings, NoLocaleVariablesGiveGermanConventions) {
    ScopedFormatSettings keep;
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv numeric("LC_NUMERIC", nullptr);
    ScopedEnv time("LC_TIME", nullptr);
    ScopedEnv lang("LANG", nullptr);
    SetFormatSettings(EnglishFormatSettings());
    InitFormatSettingsFromSystem();
    EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
    EXPECT_EQ(FormatSettings().ThousandSeparator, '.');
}

TEST(FormatSettings, MissingLocaleFallsBackToGerman) {
    ScopedFormatSettings keep;
    ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
    InitFormatSettingsFromSystem();
    EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd.mm.yyyy");
}

TEST(FormatSettings, StartupSettingsStayWhenCurrentOnesChange) {
    ScopedFormatSettings keep;
    ScopedEnv all("LC_ALL", "C");
    InitFormatSettingsFromSystem();
    SetFormatSettings(EnglishFormatSettings());
    EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
    EXPECT_EQ(StartupFormatSettings().DecimalSeparator, ',');
}

// Runs only where the machine has the locale; the conversion of its patterns is what is checked.
TEST(FormatSettings, InstalledEnglishLocaleIsRead) {
    ScopedFormatSettings keep;
    ScopedEnv all("LC_ALL", "en_US.UTF-8");
    locale_t probe = newlocale(LC_ALL_MASK, "en_US.UTF-8", nullptr);
    if (probe == nullptr) GTEST_SKIP() << "en_US.UTF-8 is not installed";
    freelocale(probe);
    InitFormatSettingsFromSystem();
    EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
    EXPECT_EQ(FormatSettings().ThousandSeparator, ',');
    EXPECT_EQ(FormatSettings().DateSeparator, '/');
    EXPECT_EQ(FormatSettings().ShortDateFormat, "mm/dd/yyyy");
    EXPECT_EQ(FormatSettings().LongMonthNames[0], "January");
}

}  // namespace
}  // namespace zr
