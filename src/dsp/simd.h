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

// N lanes of doubles, floats and lane masks of the matching width.
template <int N>
struct Lanes {
    typedef double D __attribute__((vector_size(8 * N)));
    typedef long long M __attribute__((vector_size(8 * N)));
    typedef float F __attribute__((vector_size(4 * N)));
    typedef int FM __attribute__((vector_size(4 * N)));
};

template <int N> using DoubleVec = typename Lanes<N>::D;
template <int N> using MaskVec = typename Lanes<N>::M;
template <int N> using FloatVec = typename Lanes<N>::F;
template <int N> using FloatMaskVec = typename Lanes<N>::FM;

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

template <class V, class S>
ORVANE_HOT V splatTo(S x)
{
    V v;
    for (unsigned i = 0; i < sizeof(V) / sizeof(S); ++i) v[i] = x;
    return v;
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
template <int N>
ORVANE_HOT DoubleVec<N> absLanes(DoubleVec<N> v)
{
    const MaskVec<N> magnitude = splatTo<MaskVec<N>>(0x7fffffffffffffffLL);
    return reinterpret_cast<DoubleVec<N>>(reinterpret_cast<MaskVec<N>>(v) & magnitude);
}

template <int N>
ORVANE_HOT FloatVec<N> absLanes(FloatVec<N> v)
{
    const FloatMaskVec<N> magnitude = splatTo<FloatMaskVec<N>>(0x7fffffff);
    return reinterpret_cast<FloatVec<N>>(reinterpret_cast<FloatMaskVec<N>>(v) & magnitude);
}

// All lanes set where v is finite: v - v is 0 there and NaN for an infinity
// or a NaN, and NaN compares unequal.
template <int N>
ORVANE_HOT MaskVec<N> finiteLanes(DoubleVec<N> v)
{
    return (v - v) == DoubleVec<N>{};
}

template <int N>
ORVANE_HOT FloatMaskVec<N> finiteLanes(FloatVec<N> v)
{
    return (v - v) == FloatVec<N>{};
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

// The pair (left, right) in every lane pair of a vector of N doubles, doubled
// in width step by step (which keeps it in registers).
template <int N>
ORVANE_HOT DoubleVec<N> broadcastPair(Double2 pair)
{
    if constexpr (N == 2) return pair;
    else return twice(broadcastPair<N / 2>(pair), std::make_index_sequence<N / 2>{});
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

} // namespace orvane
