// CommaLocale.h: switches LC_NUMERIC to a locale whose decimal point is a comma, and
// back to "C" when destroyed. Test-only; shows that number text never follows the
// process locale. The locale is compiled once with localedef into the build tree
// (<build>/test-locale) and reused; Ok() is false (and the test should skip) where no
// locale definitions are installed.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>


class CommaLocale {
public:
    CommaLocale()
    {
        namespace fs = std::filesystem;
        fs::path root = fs::path(ZV_BUILD_DIR) / "test-locale";
        fs::path target = root / "de_DE.UTF-8";
        std::error_code ec;
        if (!fs::exists(target / "LC_NUMERIC", ec)) {
            // Built aside and renamed into place, so parallel tests never see half a locale.
            fs::create_directories(root, ec);
            fs::path tmp = root / ("tmp-" + std::to_string(::getpid()));
            std::string cmd = "localedef -i de_DE -f UTF-8 '" + tmp.string() + "' >/dev/null 2>&1";
            // localedef may exit non-zero for mere warnings: judge by what it wrote.
            (void)std::system(cmd.c_str());
            if (fs::exists(tmp / "LC_NUMERIC", ec)) fs::rename(tmp, target, ec);
            fs::remove_all(tmp, ec);
        }
        setenv("LOCPATH", root.c_str(), 1);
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
    bool m_ok = false;
};
