// IntRect_S.cpp: pixel rectangle operations. Base library; the same rules as the
// geographic box in GeoBounds_S.cpp, on x and y.
#include "base/util/IntRect_S.h"

#include <algorithm>

// Each axis is sorted on its own, so (5, 2, 1, 8) gives min (1, 2) and max (5, 8).
void IntRect_S::SetCoords(int x1, int y1, int x2, int y2)
{
    m_min = IntPoint_S(std::min(x1, x2), std::min(y1, y2));
    m_max = IntPoint_S(std::max(x1, x2), std::max(y1, y2));
}

bool IntRect_S::HasArea() const
{
    return m_min.m_x != m_max.m_x && m_min.m_y != m_max.m_y;
}

bool IntRect_S::ContainsXY(int x, int y) const
{
    return m_min.m_x <= x && x <= m_max.m_x && m_min.m_y <= y && y <= m_max.m_y;
}

bool IntRect_S::Intersects(const IntRect_S& other) const
{
    // A rectangle with no area, a single point or a line, never intersects anything, even when it
    // lies inside the other.
    if (!HasArea() || !other.HasArea())
        return false;
    return m_min.m_x <= other.m_max.m_x && other.m_min.m_x <= m_max.m_x &&
           m_min.m_y <= other.m_max.m_y && other.m_min.m_y <= m_max.m_y;
}

bool IntRect_S::ExtendXY(int x, int y)
{
    // An unset max means an empty rectangle, so the first point becomes a one-point rectangle.
    if (!m_max.IsValid()) {
        SetCoords(x, y, x, y);
        return true;
    }
    // Only the min is unset, so the box spans from the stored max to the new point.
    if (!m_min.IsValid()) {
        SetCoords(m_max.m_x, m_max.m_y, x, y);
        return true;
    }
    bool changed = false;
    if (x < m_min.m_x) {
        m_min.m_x = x;
        changed = true;
    }
    if (x > m_max.m_x) {
        m_max.m_x = x;
        changed = true;
    }
    if (y < m_min.m_y) {
        m_min.m_y = y;
        changed = true;
    }
    if (y > m_max.m_y) {
        m_max.m_y = y;
        changed = true;
    }
    return changed;
}

bool IntRect_S::ExtendRect(const IntRect_S& other)
{
    if (!other.HasArea())
        return false;
    // Both calls are made before the results are combined, so the max still extends when the min
    // already changed.
    const bool byMin = ExtendXY(other.m_min.m_x, other.m_min.m_y);
    const bool byMax = ExtendXY(other.m_max.m_x, other.m_max.m_y);
    return byMin || byMax;
}
