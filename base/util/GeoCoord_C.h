// GeoCoord_C.h: one latitude or longitude turned into display text by a pattern
// ("%c" signed decimal degrees, "%D" then "%M'%S\"%H" degrees-minutes-seconds) and
// read back from any such text. Base library; the map views, destination dialog, photo
// panes and info pages format with it, the map page's callbacks parse with it.
// Texts are narrow. A text that cannot be read leaves the object invalid (kind 3) with
// value 0 and an empty text; nothing is reported.
#pragma once

#include <string>
#include <string_view>

#include "base/zqSys/zqStrA_C.h"

class GeoCoord_C {
public:
    enum : int { kLongitude = 1, kLatitude = 2, kInvalid = 3 };

    // Hemisphere letter, whole degrees, a blank and decimal minutes.
    static constexpr const char* kDefaultPattern = "%H%D %m";

    // Empty text, value 0.
    explicit GeoCoord_C(int kind);
    // Stores value and kind and formats by the pattern (empty: the default pattern).
    GeoCoord_C(double value, int kind, std::string_view pattern);

    // Stores kind and text, then parses it. The pattern is not used for reading (every
    // form the program writes reads back without it). A hemisphere letter in the text
    // overrides kind.
    void SetText(std::string_view text, std::string_view pattern, int kind);
    // Formats the value by the pattern into the stored text and returns a copy.
    //   %H %h  hemisphere letter          %c  signed degrees with fraction ("%f")
    //   %C     signed whole degrees       %d  absolute degrees with fraction
    //   %D     whole degrees              %m  minutes with fraction
    //   %M     whole minutes              %s  seconds with fraction
    //   %S     rounded whole seconds      %%  a percent sign
    // Flags, width and precision between '%' and the letter pass to the number: only the
    // characters "-+ #0123456789." are taken, width and precision are capped at 126 and
    // a conversion's text at 126 characters. A '%' not followed by a letter above is
    // copied with the rest of the pattern as it stands. A value outside -180..180 (or
    // NaN) formats nothing and makes the object invalid with value 0.
    // Whole parts (%D %M %S) describe the value rounded to the whole second, so seconds
    // never read 60 and a separate "%D" agrees with "%M'%S"; in a pattern that shows
    // fractional minutes or seconds (%m %s), %D and %M are the truncated parts instead,
    // so "%D %m" never reads "11 59.999".
    zqStrA_C Format(std::string_view pattern);

    double GetValue() const { return m_value; }
    int GetKind() const { return m_kind; }
    const zqStrA_C& GetText() const { return m_text; }
    bool IsInvalid() const { return m_kind == kInvalid; }

    // 'N'/'S' for a latitude, 'E'/'W' for any other kind (the letter of 0 is N or E).
    char GetHemisphereLetter() const;
    // The value rounded to the whole second, as degrees, minutes (0..59) and seconds
    // (0..59): 10 degrees 0 minutes 59.6 seconds gives 10, 1, 0.
    int GetWholeDegrees() const;
    int GetWholeMinutes() const;
    int GetRoundedSeconds() const;
    // frac(|v| + 1e-8) x 60 and frac(|v| x 60 + 1e-8) x 60.
    double GetMinutes() const;
    double GetSeconds() const;

private:
    struct Dms_S {
        int m_deg, m_min, m_sec;
    };
    Dms_S i_RoundedDms() const;

    void Parse();
    void ApplyHemisphere(char letter, double& sign);
    double NextNumber(std::size_t& pos) const;
    bool CheckRange(double d, double m, double s) const;
    void FormatByPattern(std::string_view pattern);
    void i_AppendConversion(std::string& out, std::string_view conv, char letter,
                            bool fractionalPattern) const;
    void i_SetInvalid();

    int m_kind;
    zqStrA_C m_text;
    double m_value = 0.0;
};

// A coordinate as the grids and forms show it by the option LatLongUnit (UTF-8): unit
// not 0 gives "%c" and a degree sign, unit 0 gives "%D", a degree sign and "%M'%S\"%H".
// A value that cannot be formatted gives the degree sign alone.
std::string FormatLatLongByUnit(double value, int kind, int unit);
