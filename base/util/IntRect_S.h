// IntRect_S.h: integer pixel points and rectangles of the map views (hit testing,
// dirty areas, image tiles). Base library. -1 in either field marks a point as unset;
// a rectangle is kept normalised (min.x <= max.x, min.y <= max.y) by SetCoords, and
// grows like GeoBounds_S does: the first ExtendXY makes an unset rectangle one point.
#pragma once

struct IntPoint_S {
    int m_x = -1;
    int m_y = -1;

    IntPoint_S() = default;
    IntPoint_S(int x, int y) : m_x(x), m_y(y) {}

    void CopyFrom(const IntPoint_S& other) { *this = other; }
    // Neither field is -1.
    bool IsValid() const { return m_x != -1 && m_y != -1; }

    bool operator==(const IntPoint_S&) const = default;
};

struct IntRect_S {
    IntPoint_S m_min;
    IntPoint_S m_max;

    IntRect_S() = default;
    IntRect_S(int x1, int y1, int x2, int y2) { SetCoords(x1, y1, x2, y2); }
    IntRect_S(const IntPoint_S& p1, const IntPoint_S& p2) { SetCoords(p1.m_x, p1.m_y, p2.m_x, p2.m_y); }
    static IntRect_S CtorCoords(int x1, int y1, int x2, int y2) { return IntRect_S(x1, y1, x2, y2); }
    static IntRect_S CtorPoints(const IntPoint_S& p1, const IntPoint_S& p2) { return IntRect_S(p1, p2); }

    // min = (smaller x, smaller y), max = (larger x, larger y).
    void SetCoords(int x1, int y1, int x2, int y2);

    // min.x != max.x and min.y != max.y (no validity test).
    bool HasArea() const;
    // Inclusive on all four sides.
    bool ContainsXY(int x, int y) const;
    // Both have area and the ranges overlap (shared edges count).
    bool Intersects(const IntRect_S& other) const;
    // Grows the rectangle to hold the point; true when anything was written.
    bool ExtendXY(int x, int y);
    // Grows by the other's min and max; false (nothing done) when it has no area.
    bool ExtendRect(const IntRect_S& other);

    bool operator==(const IntRect_S&) const = default;
};
