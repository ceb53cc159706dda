#pragma once
// Outlines as plain point lists for comparing, and shapes of every family made at a size.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autoshapes/KVAutoShapeFamilies.h"

namespace shapetest {
inline std::vector<POINT> Points(const KVPointArray& points)
{
    std::vector<POINT> v;
    for (INT_PTR i = 0; i < points.GetSize(); ++i)
        v.push_back(points[i]);
    return v;
}

inline std::string Kinds(const CByteArray& kinds)
{
    std::string s;
    for (INT_PTR i = 0; i < kinds.GetSize(); ++i) {
        switch (kinds[i]) {
        case 6: s += 'M'; break;
        case 2: s += 'L'; break;
        case 4: s += 'C'; break;
        case 1: s += 'Z'; break;
        default: s += '?'; break;
        }
    }
    return s;
}

inline bool Same(const std::vector<POINT>& a, const std::vector<POINT>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

inline std::string Text(const std::vector<POINT>& v)
{
    std::string s;
    for (const POINT& p : v)
        s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return s;
}

inline std::string Text(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}

inline bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A shape of the class that owns the code, built for rect.
template <typename T> std::unique_ptr<T> Make(LONG code, RECT rect)
{
    auto shape = std::make_unique<T>();
    shape->CreateShape(rect, code);
    return shape;
}

// Every code of the basic, flowchart, placard, star and callout families.
inline std::vector<LONG> FamilyCodes()
{
    std::vector<LONG> codes = {0};
    for (LONG c = 100; c <= 129; ++c)
        codes.push_back(c);
    for (LONG c = 200; c <= 241; ++c)
        codes.push_back(c);
    for (LONG c = 300; c <= 319; ++c)
        codes.push_back(c);
    for (LONG c = 400; c <= 436; ++c)
        codes.push_back(c);
    return codes;
}
}  // namespace shapetest
