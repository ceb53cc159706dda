#pragma once
// Block arrows made for tests, and their points as plain vectors.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "autoshapes/BlockArrow.h"

namespace blockarrow_test {

// Every block-arrow code.
inline std::vector<LONG> AllCodes()
{
    std::vector<LONG> codes;
    for (LONG c = 500; c <= 571; ++c)
        codes.push_back(c);
    for (LONG c = 600; c <= 621; ++c)
        codes.push_back(c);
    return codes;
}

inline std::unique_ptr<KVBlockArrow> Arrow(LONG code, RECT rect = {0, 0, 1000, 700})
{
    auto arrow = std::make_unique<KVBlockArrow>();
    arrow->CreateShape(rect, code);
    return arrow;
}

inline std::vector<POINT> Points(const KVPointArray& a)
{
    std::vector<POINT> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

inline std::vector<int> Kinds(const CByteArray& a)
{
    std::vector<int> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

inline std::string Text(const std::vector<POINT>& v)
{
    std::string s;
    for (const POINT& p : v)
        s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return s;
}

inline bool Equal(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

// The points without repeats (a figure that ends on its first point holds it twice).
inline std::vector<POINT> Distinct(const std::vector<POINT>& v)
{
    std::vector<POINT> out;
    for (const POINT& p : v)
        if (std::none_of(out.begin(), out.end(), [&](const POINT& q) { return q.x == p.x && q.y == p.y; }))
            out.push_back(p);
    return out;
}

// Whether the two lists hold the same distinct points in any order, each coordinate within tol.
inline bool SamePointSet(std::vector<POINT> a, std::vector<POINT> b, LONG tol)
{
    a = Distinct(a);
    b = Distinct(b);
    if (a.size() != b.size())
        return false;
    std::vector<bool> used(b.size(), false);
    for (const POINT& p : a) {
        bool found = false;
        for (size_t i = 0; i < b.size() && !found; ++i) {
            if (!used[i] && std::abs(p.x - b[i].x) <= tol && std::abs(p.y - b[i].y) <= tol) {
                used[i] = true;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

}  // namespace blockarrow_test
