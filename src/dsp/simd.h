// Vectors of doubles and floats as GCC's vector extensions, so that the same
// kernel source builds natively and with mingw and compiles, inlined into a
// function built for a wider instruction set (kernel_level.h), to that
// instruction set's registers. Double2 is the stereo pair of the per-sample
// paths: lane 0 left, lane 1 right.
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>

// For the small functions of the audio path: always inlined, so that a caller
// compiled for a wider instruction set runs them with that instruction set too.
#define ORVANE_HOT __attribute__((always_inline)) inline

namespace orvane {

// Vectors of Width lanes: doubles, floats and the lane masks of each.
template <int Width>
struct Lanes {
    typedef double D __attribute__((vector_size(8 * Width)));
    typedef long long M __attribute__((vector_size(8 * Width)));
    typedef float F __attribute__((vector_size(4 * Width)));
    typedef int FM __attribute__((vector_size(4 * Width)));
};

template <int Width> using DoubleVec = typename Lanes<Width>::D;
template <int Width> using MaskVec = typename Lanes<Width>::M;
template <int Width> using FloatVec = typename Lanes<Width>::F;
template <int Width> using FloatMaskVec = typename Lanes<Width>::FM;

typedef DoubleVec<2> Double2;
typedef MaskVec<2> Mask2;
typedef DoubleVec<4> Double4;
typedef MaskVec<4> Mask4;

ORVANE_HOT Double2 splat(double x) { return Double2{x, x}; }

// A pair to f32 (each lane rounded as a static_cast would) into two arrays.
ORVANE_HOT void storePairAsFloats(Double2 v, float* left, float* right)
{
    const FloatVec<2> f = __builtin_convertvector(v, FloatVec<2>);
    *left = f[0];
    *right = f[1];
}

// x in every lane. Written as one initialiser of equal lanes, which the
// compiler turns into a broadcast (lane by lane writes become a chain of
// inserts).
template <class V, class S, std::size_t... I>
ORVANE_HOT V splatLanes(S x, std::index_sequence<I...>)
{
    return V{((void)I, x)...};
}

template <class V, class S>
ORVANE_HOT V splatTo(S x)
{
    return splatLanes<V>(x, std::make_index_sequence<sizeof(V) / sizeof(S)>{});
}

// Unaligned loads and stores of whole vectors.
template <class V, class T>
ORVANE_HOT V loadVec(const T* p)
{
    V v;
    std::memcpy(&v, p, sizeof(V));
    return v;
}

template <class V, class T>
ORVANE_HOT void storeVec(T* p, V v)
{
    std::memcpy(p, &v, sizeof(V));
}

// |v| by clearing the sign bits.
template <int Width>
ORVANE_HOT DoubleVec<Width> absLanes(DoubleVec<Width> v)
{
    const MaskVec<Width> magnitude = splatTo<MaskVec<Width>>(0x7fffffffffffffffLL);
    return reinterpret_cast<DoubleVec<Width>>(reinterpret_cast<MaskVec<Width>>(v) & magnitude);
}

template <int Width>
ORVANE_HOT FloatVec<Width> absLanes(FloatVec<Width> v)
{
    const FloatMaskVec<Width> magnitude = splatTo<FloatMaskVec<Width>>(0x7fffffff);
    return reinterpret_cast<FloatVec<Width>>(reinterpret_cast<FloatMaskVec<Width>>(v) & magnitude);
}

// All lanes set where v is finite: v - v is 0 there and NaN for an infinity
// or a NaN, and NaN compares unequal.
template <int Width>
ORVANE_HOT MaskVec<Width> finiteLanes(DoubleVec<Width> v)
{
    return (v - v) == DoubleVec<Width>{};
}

template <int Width>
ORVANE_HOT FloatMaskVec<Width> finiteLanes(FloatVec<Width> v)
{
    return (v - v) == FloatVec<Width>{};
}

template <class V, std::size_t Offset, std::size_t... I>
ORVANE_HOT auto pickLanes(V v, std::index_sequence<I...>)
{
    return __builtin_shufflevector(v, v, (I + Offset)...);
}

// The lanes of a, then those of b.
template <class V, std::size_t... I>
ORVANE_HOT auto concatLanes(V a, V b, std::index_sequence<I...>)
{
    return __builtin_shufflevector(a, b, I...);
}

template <class V, std::size_t... I>
ORVANE_HOT auto twice(V v, std::index_sequence<I...>)
{
    return __builtin_shufflevector(v, v, I..., I...);
}

// The pair (left, right) in every lane pair of a vector of Width doubles,
// doubled in width step by step (which keeps it in registers).
template <int Width>
ORVANE_HOT DoubleVec<Width> broadcastPair(Double2 pair)
{
    if constexpr (Width == 2) return pair;
    else return twice(broadcastPair<Width / 2>(pair), std::make_index_sequence<Width / 2>{});
}

// True when any lane of the mask is set: the halves folded together until
// two lanes are left.
template <class M>
ORVANE_HOT bool anyLane(M m)
{
    constexpr std::size_t n = sizeof(M) / sizeof(m[0]);
    if constexpr (n <= 2) {
        return (m[0] | m[n - 1]) != 0;
    } else {
        return anyLane(pickLanes<M, 0>(m, std::make_index_sequence<n / 2>{})
                       | pickLanes<M, n / 2>(m, std::make_index_sequence<n / 2>{}));
    }
}

// True when either lane is infinite or not a number.
ORVANE_HOT bool anyNonFinite(Double2 v)
{
    const Mask2 finite = finiteLanes<2>(v);
    return (finite[0] & finite[1]) == 0;
}

// Arithmetic written once for one double or for a vector of doubles (the
// filter designs, which the audio thread runs for several bands in lanes at
// once): the comparison results, choosing by them, and the bits of a value.
// For a double the mask is a bool.
// Only doubles and vectors of doubles: a float must not reach the
// functions written over T (it would take their bits as a double's).
template <class T>
struct LaneTraits;

template <>
struct LaneTraits<double> {
    using Mask = bool;
    using Bits = unsigned long long;
    static constexpr int kLanes = 1;
};

template <int Width>
struct VectorLaneTraits {
    using Mask = decltype(DoubleVec<Width>{} < DoubleVec<Width>{}); // what a comparison gives
    using Bits = MaskVec<Width>;
    static constexpr int kLanes = Width;
};

template <> struct LaneTraits<DoubleVec<2>> : VectorLaneTraits<2> {};
template <> struct LaneTraits<DoubleVec<4>> : VectorLaneTraits<4> {};
template <> struct LaneTraits<DoubleVec<8>> : VectorLaneTraits<8> {};

template <class T> using LaneMask = typename LaneTraits<T>::Mask;

template <class T>
ORVANE_HOT T choose(LaneMask<T> m, T a, T b)
{
    return m ? a : b;
}

template <class T>
ORVANE_HOT T constant(double x)
{
    if constexpr (LaneTraits<T>::kLanes == 1) return x;
    else return splatTo<T>(x);
}

template <class M>
ORVANE_HOT bool anyOf(M m)
{
    if constexpr (sizeof(M) == sizeof(bool)) return m;
    else return anyLane(m);
}

template <class M>
ORVANE_HOT M notMask(M m)
{
    if constexpr (sizeof(M) == sizeof(bool)) return !m;
    else return ~m;
}

template <class T>
ORVANE_HOT typename LaneTraits<T>::Bits bitsOf(T x)
{
    typename LaneTraits<T>::Bits b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

template <class T>
ORVANE_HOT T fromBits(typename LaneTraits<T>::Bits b)
{
    T x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

template <class T>
ORVANE_HOT T absOf(T x)
{
    return fromBits<T>(bitsOf(x) & 0x7fffffffffffffffULL);
}

template <class T>
ORVANE_HOT LaneMask<T> finiteOf(T x)
{
    return (x - x) == constant<T>(0.0);
}

// The square root of each lane, correctly rounded as the scalar one. The
// compiler has no vector square root for its vector types, so each
// instruction set's is spelt out; `Width` is the width of the kernel's
// vectors (2 SSE2, 4 AVX2, 8 AVX-512) and the only width a vector may have.
template <int Width, class T>
ORVANE_HOT T sqrtOf(T x)
{
    constexpr int n = LaneTraits<T>::kLanes;
    if constexpr (n == 1) {
        return __builtin_sqrt(x);
    } else {
        static_assert(n == Width, "a vector square root of the kernel's own width");
        T r;
        if constexpr (n == 8) __asm__("vsqrtpd %g1, %g0" : "=v"(r) : "v"(x));
        else if constexpr (n == 4) __asm__("vsqrtpd %t1, %t0" : "=x"(r) : "x"(x));
        else __asm__("sqrtpd %1, %0" : "=x"(r) : "x"(x));
        return r;
    }
}

} // namespace orvane
