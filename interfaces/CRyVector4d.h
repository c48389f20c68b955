#pragma once

// Four doubles, used as the plane a x + b y + c z + d = 0 whose kept side is
// a x + b y + c z + d >= 0.
class CRyVector4d {
public:
    double a;
    double b;
    double c;
    double d;

    CRyVector4d() : a(0.0), b(0.0), c(0.0), d(0.0) {}
    CRyVector4d(double pa, double pb, double pc, double pd) : a(pa), b(pb), c(pc), d(pd) {}

    void set(double pa, double pb, double pc, double pd)
    {
        a = pa;
        b = pb;
        c = pc;
        d = pd;
    }
};

static_assert(sizeof(CRyVector4d) == 32, "CRyVector4d is four packed doubles");
