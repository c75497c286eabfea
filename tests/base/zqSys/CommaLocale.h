// CommaLocale.h: switches LC_NUMERIC to a locale whose decimal point is a comma, built
// on the fly with localedef into a temporary folder, and back to "C" when destroyed.
// Test-only; shows that number text never follows the process locale. Ok() is false
// (and the test should skip) where no locale definitions are installed.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include "tests/support/ZvTest.h"

class CommaLocale {
public:
    CommaLocale()
    {
        std::string cmd = "localedef -i de_DE -f UTF-8 '" +
                          (m_tmp.Path() / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return;
        setenv("LOCPATH", m_tmp.Path().c_str(), 1);
        m_ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr &&
               std::localeconv()->decimal_point[0] == ',';
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, "C");
        unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool Ok() const { return m_ok; }

private:
    zvtest::TempDir m_tmp;
    bool m_ok = false;
};
