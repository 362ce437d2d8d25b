#pragma once

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define TAPE_SAMPLE_PAIR_SSE2 1
#else
#define TAPE_SAMPLE_PAIR_SSE2 0
#endif

namespace tape
{

// FloatPair: one sample of each of two channels side by side, for the stages whose two channels do the
// same arithmetic. Every operation is the IEEE single-precision operation a scalar line would do, lane
// by lane, so a pair gives bit for bit what two scalar calls give. Mono runs channel 0 in the left lane
// beside silence in the right one. DoublePair: the same in double precision; widening and narrowing
// round as a scalar cast does.

#if TAPE_SAMPLE_PAIR_SSE2
// The pair sits in the low two lanes of a register; the upper two are never read.
struct FloatPair
{
    __m128 v;

    static FloatPair both (float x) noexcept { return { _mm_set1_ps (x) }; }
    static FloatPair of (float left, float right) noexcept
    {
        return { _mm_unpacklo_ps (_mm_set_ss (left), _mm_set_ss (right)) };
    }
    /** Sample i of two separate channels. */
    static FloatPair load (const float* left, const float* right, int i) noexcept
    {
        return { _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i)) };
    }
    /** Two neighbouring floats, left first. */
    static FloatPair loadInterleaved (const float* p) noexcept
    {
        return { _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (p)) };
    }

    void storeInterleaved (float* p) const noexcept { _mm_storel_pi (reinterpret_cast<__m64*> (p), v); }
    /** Into sample i of two separate channels. */
    void store (float* left, float* right, int i) const noexcept
    {
        _mm_store_ss (left + i, v);
        _mm_store_ss (right + i, _mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    float left() const noexcept { return _mm_cvtss_f32 (v); }
    float right() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

    friend FloatPair operator+ (FloatPair a, FloatPair b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend FloatPair operator- (FloatPair a, FloatPair b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend FloatPair operator* (FloatPair a, FloatPair b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
};

struct DoublePair
{
    __m128d v;

    static DoublePair both (double x) noexcept { return { _mm_set1_pd (x) }; }
    static DoublePair of (double left, double right) noexcept { return { _mm_set_pd (right, left) }; }
    static DoublePair widen (FloatPair x) noexcept { return { _mm_cvtps_pd (x.v) }; }
    FloatPair narrow() const noexcept { return { _mm_cvtpd_ps (v) }; }

    double left() const noexcept { return _mm_cvtsd_f64 (v); }
    double right() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
};

/** True when either lane's magnitude is at least limit (a NaN lane never is). */
inline bool eitherReaches (FloatPair x, float limit) noexcept
{
    const __m128 magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), x.v);
    return (_mm_movemask_ps (_mm_cmpge_ps (magnitude, _mm_set1_ps (limit))) & 3) != 0;
}

/** Lane by lane: |x| where it exceeds largest, otherwise largest (so a NaN x leaves largest as it is). */
inline FloatPair largerMagnitude (FloatPair x, FloatPair largest) noexcept
{
    // max answers its second operand when the comparison fails, NaN included.
    return { _mm_max_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), x.v), largest.v) };
}

/** The left lanes of a and b side by side: (a.left, b.left); and their right lanes: (a.right, b.right). */
inline FloatPair leftLanes (FloatPair a, FloatPair b) noexcept
{
    return { _mm_unpacklo_ps (a.v, b.v) };
}
inline FloatPair rightLanes (FloatPair a, FloatPair b) noexcept
{
    const __m128 both = _mm_unpacklo_ps (a.v, b.v);
    return { _mm_movehl_ps (both, both) };
}

/** Each lane limited as x < -limit ? -limit : (x > limit ? limit : x), so a NaN stays NaN. */
inline FloatPair clampToRange (FloatPair x, float limit) noexcept
{
    // max and min answer their second operand when the comparison fails, NaN included.
    return { _mm_min_ps (_mm_set1_ps (limit), _mm_max_ps (_mm_set1_ps (-limit), x.v)) };
}

/** Lane by lane: ifZero where t is zero, otherwise x. */
inline FloatPair whereZero (FloatPair t, FloatPair ifZero, FloatPair x) noexcept
{
    const __m128 zero = _mm_cmpeq_ps (t.v, _mm_setzero_ps());
    return { _mm_or_ps (_mm_and_ps (zero, ifZero.v), _mm_andnot_ps (zero, x.v)) };
}
#else
/** The plain form, for targets without SSE2. */
template <typename Sample>
struct PlainPair
{
    Sample v[2];

    static PlainPair both (Sample x) noexcept { return { { x, x } }; }
    static PlainPair of (Sample left, Sample right) noexcept { return { { left, right } }; }
    static PlainPair load (const Sample* left, const Sample* right, int i) noexcept
    {
        return { { left[i], right[i] } };
    }
    static PlainPair loadInterleaved (const Sample* p) noexcept { return { { p[0], p[1] } }; }
    template <typename Other>
    static PlainPair widen (PlainPair<Other> x) noexcept
    {
        return { { (Sample) x.v[0], (Sample) x.v[1] } };
    }
    PlainPair<float> narrow() const noexcept { return { { (float) v[0], (float) v[1] } }; }

    void storeInterleaved (Sample* p) const noexcept { p[0] = v[0], p[1] = v[1]; }
    void store (Sample* left, Sample* right, int i) const noexcept { left[i] = v[0], right[i] = v[1]; }

    Sample left() const noexcept { return v[0]; }
    Sample right() const noexcept { return v[1]; }

    friend PlainPair operator+ (PlainPair a, PlainPair b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1] } }; }
    friend PlainPair operator- (PlainPair a, PlainPair b) noexcept { return { { a.v[0] - b.v[0], a.v[1] - b.v[1] } }; }
    friend PlainPair operator* (PlainPair a, PlainPair b) noexcept { return { { a.v[0] * b.v[0], a.v[1] * b.v[1] } }; }
};

using FloatPair = PlainPair<float>;
using DoublePair = PlainPair<double>;

inline bool eitherReaches (FloatPair x, float limit) noexcept
{
    auto reaches = [limit] (float s)
    {
        return (s < 0.0f ? -s : s) >= limit;
    };
    return reaches (x.v[0]) || reaches (x.v[1]);
}

inline FloatPair largerMagnitude (FloatPair x, FloatPair largest) noexcept
{
    auto larger = [] (float s, float l)
    {
        const float magnitude = s < 0.0f ? -s : s;
        return magnitude > l ? magnitude : l;
    };
    return { { larger (x.v[0], largest.v[0]), larger (x.v[1], largest.v[1]) } };
}

inline FloatPair leftLanes (FloatPair a, FloatPair b) noexcept
{
    return { { a.v[0], b.v[0] } };
}
inline FloatPair rightLanes (FloatPair a, FloatPair b) noexcept
{
    return { { a.v[1], b.v[1] } };
}

inline FloatPair clampToRange (FloatPair x, float limit) noexcept
{
    auto clamp = [limit] (float s)
    {
        return s < -limit ? -limit : (s > limit ? limit : s);
    };
    return { { clamp (x.v[0]), clamp (x.v[1]) } };
}

inline FloatPair whereZero (FloatPair t, FloatPair ifZero, FloatPair x) noexcept
{
    return { { t.v[0] == 0.0f ? ifZero.v[0] : x.v[0], t.v[1] == 0.0f ? ifZero.v[1] : x.v[1] } };
}
#endif

} // namespace tape
