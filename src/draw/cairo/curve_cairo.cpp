// Curves (graphs of functions) on the Cairo backend. Cairo's general
// rasteriser spends most of an editor frame on the long translucent strokes
// of the spectra and response curves; because each of them is a function of
// x, it is drawn here column by column straight into the image instead:
//
//   world points ──(spline as Bezier segments)──▶ device polyline, x increasing
//   each pixel column, four sub-columns: the stroke's band |y - y(x)| <= w/2 sqrt(1 + y'^2)
//   (or the area between y(x) and the baseline) ──▶ coverage per pixel ──▶ OVER
//
// This is the band a pen of width w sweeps along the graph, anti-aliased in
// both directions; caps and joins do not show on a smooth graph. Anything
// else (a rotated or sheared world, a non-image target, a paint the route
// cannot give, x not increasing) takes the general path route.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "draw/cairo/cairo_canvas_internal.h"
#include "draw/cairo/premultiplied_pixels.h"
#include "draw/curve_path.h"
#include "shield/fault_injection.h"

namespace orvane {

namespace {

constexpr int kSplineSteps = 4; // line pieces per Bezier segment: about 2 pixels each
constexpr int kSubColumns = 4;

struct DevicePolyline {
    std::vector<double> x, y;
    std::vector<double> length; // arc length from the start, for dashes
    // Per segment i (from point i to i + 1): dy/dx, d(length)/dx and the
    // stretch sqrt(1 + (dy/dx)^2) of a band's vertical half-height.
    std::vector<double> slope, lengthPerX, stretch;
    // The curve at the four sub-columns of each pixel column from
    // `firstColumn` to `lastColumn`, four values per column: y, stretch and
    // arc length, and per column a mask of the sub-columns the curve spans.
    // Every stroke and fill of the curve reads these.
    int firstColumn = 0, lastColumn = -1;
    std::vector<float> sampleY, sampleStretch, sampleLength;
    std::vector<uint8_t> present;
};

PointF bezierAt(PointF p0, PointF c1, PointF c2, PointF p1, float t)
{
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y};
}

// Walks the polyline left to right: y, slope stretch and arc length at
// increasing x.
struct PolylineCursor {
    const DevicePolyline& line;
    size_t segment = 0;

    bool at(double x, double& y, double& stretch, double& length)
    {
        const size_t last = line.x.size() - 1;
        if (x < line.x[0] || x > line.x[last]) return false;
        while (segment + 1 < last && line.x[segment + 1] < x) ++segment;
        const double dx = x - line.x[segment];
        y = line.y[segment] + dx * line.slope[segment];
        stretch = line.stretch[segment];
        length = line.length[segment] + dx * line.lengthPerX[segment];
        return true;
    }
};

// Samples the polyline at the centres of the sub-columns of every pixel
// column it reaches.
void sampleColumns(DevicePolyline& line)
{
    line.firstColumn = int(std::floor(line.x.front()));
    line.lastColumn = int(std::ceil(line.x.back())) - 1;
    const size_t columns = size_t(std::max(line.lastColumn - line.firstColumn + 1, 0));
    line.sampleY.assign(columns * kSubColumns, 0.0f);
    line.sampleStretch.assign(columns * kSubColumns, 0.0f);
    line.sampleLength.assign(columns * kSubColumns, 0.0f);
    line.present.assign(columns, 0);
    PolylineCursor cursor{line};
    for (size_t c = 0; c < columns; ++c) {
        for (int s = 0; s < kSubColumns; ++s) {
            const double x = double(line.firstColumn) + double(c) + (s + 0.5) / kSubColumns;
            double y, stretch, length;
            if (!cursor.at(x, y, stretch, length)) continue;
            const size_t i = c * kSubColumns + size_t(s);
            line.sampleY[i] = float(y);
            line.sampleStretch[i] = float(stretch);
            line.sampleLength[i] = float(length);
            line.present[c] |= uint8_t(1u << s);
        }
    }
}

// The curve in device pixels; false when x does not increase.
bool toDevice(const Canvas& canvas, const Curve& curve, DevicePolyline& out)
{
    const double sx = canvas.scaleX, sy = canvas.scaleY, off = canvas.pixelOffset;
    auto add = [&](PointF p) {
        const double x = p.x * sx + off, y = p.y * sy + off;
        if (!out.x.empty()) {
            if (x < out.x.back()) return false;
            const double dx = x - out.x.back(), dy = y - out.y.back();
            out.length.push_back(out.length.back() + std::sqrt(dx * dx + dy * dy));
        } else {
            out.length.push_back(0.0);
        }
        out.x.push_back(x);
        out.y.push_back(y);
        return true;
    };
    const PointF* p = curve.points;
    const int n = curve.count;
    const size_t size = curve.tension > 0.0f ? size_t(n - 1) * kSplineSteps + 1 : size_t(n);
    out.x.reserve(size);
    out.y.reserve(size);
    out.length.reserve(size);
    if (!add(p[0])) return false;
    const float k = curve.tension / 3.0f;
    for (int i = 0; i + 1 < n; ++i) {
        if (curve.tension <= 0.0f) {
            if (!add(p[i + 1])) return false;
            continue;
        }
        const PointF before = p[std::max(i - 1, 0)], after = p[std::min(i + 2, n - 1)];
        const PointF c1{p[i].x + k * (p[i + 1].x - before.x), p[i].y + k * (p[i + 1].y - before.y)};
        const PointF c2{p[i + 1].x - k * (after.x - p[i].x), p[i + 1].y - k * (after.y - p[i].y)};
        for (int s = 1; s <= kSplineSteps; ++s)
            if (!add(bezierAt(p[i], c1, c2, p[i + 1], float(s) / kSplineSteps))) return false;
    }
    const size_t segments = out.x.size() - 1;
    out.slope.resize(segments);
    out.lengthPerX.resize(segments);
    out.stretch.resize(segments);
    for (size_t i = 0; i < segments; ++i) {
        const double dx = out.x[i + 1] - out.x[i];
        // A vertical step is drawn as a very steep one.
        const double k = dx > 1e-9 ? std::clamp((out.y[i + 1] - out.y[i]) / dx, -1e4, 1e4) : 0.0;
        out.slope[i] = k;
        out.lengthPerX[i] = dx > 1e-9 ? (out.length[i + 1] - out.length[i]) / dx : 0.0;
        out.stretch[i] = std::sqrt(1.0 + k * k);
    }
    if (segments == 0) return false;
    sampleColumns(out);
    return true;
}

// The last curve put into device pixels on a canvas: the spectra and the
// summed curves are stroked two or three times over (glows, then the line).
struct CurveCache {
    std::vector<PointF> points;
    float tension = 0.0f;
    double scaleX = 0.0, scaleY = 0.0, offset = 0.0;
    bool valid = false; // x increased along it
    DevicePolyline line;
};

const DevicePolyline* devicePolyline(Canvas& canvas, const Curve& curve)
{
    auto* cache = static_cast<CurveCache*>(canvas.lastCurve.get());
    if (!cache) {
        canvas.lastCurve = std::shared_ptr<void>(new CurveCache, [](void* p) { delete static_cast<CurveCache*>(p); });
        cache = static_cast<CurveCache*>(canvas.lastCurve.get());
    }
    const bool same = cache->tension == curve.tension && cache->scaleX == canvas.scaleX
        && cache->scaleY == canvas.scaleY && cache->offset == canvas.pixelOffset
        && cache->points.size() == size_t(curve.count)
        && std::equal(cache->points.begin(), cache->points.end(), curve.points,
                      [](PointF a, PointF b) { return a.x == b.x && a.y == b.y; });
    if (!same) {
        cache->points.assign(curve.points, curve.points + curve.count);
        cache->tension = curve.tension;
        cache->scaleX = canvas.scaleX, cache->scaleY = canvas.scaleY, cache->offset = canvas.pixelOffset;
        cache->line = DevicePolyline{};
        cache->valid = toDevice(canvas, curve, cache->line);
    }
    return cache->valid ? &cache->line : nullptr;
}

struct Target {
    uint32_t* pixels = nullptr;
    int stride = 0;
    DeviceBox clip{};
};

bool openTarget(const Canvas& canvas, Target& target)
{
    cairo_surface_t* surface = cairo_get_target(canvas.cr);
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_surface_flush(surface);
    target.pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    target.stride = cairo_image_surface_get_stride(surface) / 4;
    target.clip = deviceClip(canvas);
    return target.pixels != nullptr;
}

// The paint's colour at a vertical position, premultiplied.
uint32_t premultipliedColourAt(const Paint& paint, double worldY)
{
    double t = 0.0;
    if (paint.gradient) t = std::clamp((worldY - paint.start.y) / (paint.end.y - paint.start.y), 0.0, 1.0);
    double c[4];
    for (int i = 0; i < 4; ++i) {
        const int shift = 8 * i;
        const double a = (paint.from >> shift) & 0xFF, b = (paint.to >> shift) & 0xFF;
        c[i] = a + t * (b - a); // blue, green, red, alpha
    }
    const double alpha = c[3] / 255.0;
    uint32_t out = uint32_t(std::lround(c[3])) << 24;
    for (int i = 0; i < 3; ++i) out |= uint32_t(std::lround(c[i] * alpha)) << (8 * i);
    return out;
}

// dst = src (premultiplied) at coverage/256 OVER dst.
inline void blend(uint32_t& dst, uint32_t src, uint32_t coverage)
{
    dst = over(dst, coverage >= 256 ? src : scaleBy(src, coverage));
}

// The spans of the four sub-columns of one pixel column, one per lane: the
// sum over the lanes of a span's overlap with a row is four times that
// pixel's coverage. An empty span (lo > hi) overlaps nothing.
struct SubColumns {
    __m128 lo, hi;
};

inline float coverageSum(const SubColumns& s, int row)
{
    const __m128 top = _mm_set1_ps(float(row)), bottom = _mm_set1_ps(float(row + 1));
    const __m128 overlap = _mm_max_ps(_mm_setzero_ps(), _mm_sub_ps(_mm_min_ps(s.hi, bottom), _mm_max_ps(s.lo, top)));
    const __m128 pairs = _mm_add_ps(overlap, _mm_movehl_ps(overlap, overlap));
    return _mm_cvtss_f32(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1)));
}

inline float lowest(__m128 v)
{
    v = _mm_min_ps(v, _mm_movehl_ps(v, v));
    return _mm_cvtss_f32(_mm_min_ss(v, _mm_shuffle_ps(v, v, 1)));
}

inline float highest(__m128 v)
{
    v = _mm_max_ps(v, _mm_movehl_ps(v, v));
    return _mm_cvtss_f32(_mm_max_ss(v, _mm_shuffle_ps(v, v, 1)));
}

// All lanes of `mask` (bit s for lane s) set, the others cleared.
inline __m128 laneMask(unsigned mask)
{
    const __m128i bits = _mm_set_epi32(8, 4, 2, 1);
    const __m128i set = _mm_and_si128(_mm_set1_epi32(int(mask)), bits);
    return _mm_castsi128_ps(_mm_cmpeq_epi32(set, bits));
}

// Renders, column by column, the vertical spans that `spanAt` gives from the
// curve's samples at four sub-columns (only the sub-columns in the mask
// `visible` gives), each sub-column adding a quarter of its overlap with a
// pixel to that pixel's coverage. Rows that every sub-column covers whole
// need no overlap sums: tall fills paint them afterwards row by row
// (`interiorByRows`), which walks memory in order; strokes, a few rows tall,
// paint them at once.
template <class SpanAt, class Visible, class ColourAt>
void renderColumns(const DevicePolyline& line, const Target& target, bool interiorByRows, SpanAt spanAt,
                   Visible visible, ColourAt colourAt)
{
    const int first = std::max({line.firstColumn, int(std::floor(target.clip.left)), 0});
    const int last = std::min(line.lastColumn, int(std::ceil(target.clip.right)) - 1);
    const int clipTop = int(std::ceil(target.clip.top - 1e-9));
    const int clipBottom = int(std::floor(target.clip.bottom + 1e-9)); // exclusive
    if (last < first || clipBottom <= clipTop) return;
    std::vector<int> interiorTop, interiorEnd;
    if (interiorByRows) {
        interiorTop.assign(size_t(last - first + 1), 0);
        interiorEnd.assign(size_t(last - first + 1), 0);
    }
    int rowsTop = clipBottom, rowsEnd = clipTop;
    auto pixel = [&](int row, int column) -> uint32_t& {
        return target.pixels[size_t(row) * size_t(target.stride) + size_t(column)];
    };
    const __m128 far = _mm_set1_ps(1e30f);
    for (int column = first; column <= last; ++column) {
        const size_t c = size_t(column - line.firstColumn);
        const unsigned mask = visible(line.present[c], &line.sampleLength[c * kSubColumns]);
        if (mask == 0) continue;
        __m128 lo, hi;
        spanAt(_mm_loadu_ps(&line.sampleY[c * kSubColumns]), _mm_loadu_ps(&line.sampleStretch[c * kSubColumns]), lo, hi);
        const __m128 keep = laneMask(mask); // sub-columns outside it span nothing
        lo = _mm_or_ps(_mm_and_ps(keep, lo), _mm_andnot_ps(keep, far));
        hi = _mm_or_ps(_mm_and_ps(keep, hi), _mm_andnot_ps(keep, _mm_sub_ps(_mm_setzero_ps(), far)));
        const SubColumns spans{lo, hi};
        const float outerLo = lowest(lo), outerHi = highest(hi);
        int fullTop = int(std::ceil(highest(lo))), fullEnd = int(std::floor(lowest(hi))); // rows [fullTop, fullEnd)
        if (mask != 0xFu || fullEnd <= fullTop) fullTop = fullEnd = int(std::ceil(outerHi)) + 1;
        const int rowFirst = std::max(int(std::floor(outerLo)), clipTop);
        const int rowLast = std::min(int(std::ceil(outerHi)) - 1, clipBottom - 1);
        for (int row = rowFirst; row <= rowLast; ++row) {
            if (row >= fullTop && row < fullEnd) {
                if (interiorByRows) { row = fullEnd - 1; continue; }
                blend(pixel(row, column), colourAt(row), 256);
                continue;
            }
            const uint32_t coverage = uint32_t(coverageSum(spans, row) * (256.0f / kSubColumns) + 0.5f);
            if (coverage > 0) blend(pixel(row, column), colourAt(row), coverage);
        }
        if (interiorByRows) {
            const int top = std::max(fullTop, clipTop), end = std::min(fullEnd, clipBottom);
            interiorTop[size_t(column - first)] = top;
            interiorEnd[size_t(column - first)] = end;
            if (end > top) rowsTop = std::min(rowsTop, top), rowsEnd = std::max(rowsEnd, end);
        }
    }
    for (int row = rowsTop; interiorByRows && row < rowsEnd; ++row) {
        const uint32_t colour = colourAt(row);
        uint32_t* line = &pixel(row, 0);
        for (int column = first; column <= last;) {
            const size_t i = size_t(column - first);
            if (row < interiorTop[i] || row >= interiorEnd[i]) {
                ++column;
                continue;
            }
            int end = column + 1; // a run of columns whose interior holds this row
            while (end <= last && row >= interiorTop[size_t(end - first)] && row < interiorEnd[size_t(end - first)]) ++end;
            for (int c = column; c < end; ++c) line[c] = over(line[c], colour);
            column = end;
        }
    }
}

void markDrawn(const Canvas& canvas)
{
    cairo_surface_mark_dirty(cairo_get_target(canvas.cr));
}

bool worldIsAxisAligned(const Canvas& canvas)
{
    cairo_matrix_t m;
    cairo_get_matrix(canvas.cr, &m);
    return m.xy == 0.0 && m.yx == 0.0 && m.xx > 0.0 && m.yy > 0.0;
}

} // namespace

void strokeCurve(Canvas& canvas, const Curve& curve, const Pen& pen)
{
    probeDrawingCall();
    if (curve.count < 2) return;
    const DevicePolyline* device = nullptr;
    Target target;
    if (pen.paint.gradient || !worldIsAxisAligned(canvas) || std::fabs(canvas.scaleX - canvas.scaleY) > 1e-3f
        || !(device = devicePolyline(canvas, curve)) || !openTarget(canvas, target)) {
        strokeCurveAsPath(canvas, curve, pen);
        return;
    }
    const double half = 0.5 * pen.width * canvas.scaleY;
    // Dashes as GDI+ draws them: 3 widths on and 1 off, dots 1 on and 1 off.
    const double unit = pen.width * canvas.scaleY;
    const double on = (pen.dash == Dash::Dashed ? 3.0 : 1.0) * unit, period = on + unit;
    const bool dashed = pen.dash != Dash::Solid;
    // length - period * floor(length / period), without a library call per sample
    const float perPeriod = float(1.0 / period), periodF = float(period), onF = float(on);
    const uint32_t colour = premultipliedColourAt(pen.paint, 0.0);
    const __m128 h = _mm_set1_ps(float(half));
    renderColumns(
        *device, target, false,
        [h](__m128 y, __m128 stretch, __m128& lo, __m128& hi) {
            const __m128 reach = _mm_mul_ps(h, stretch);
            lo = _mm_sub_ps(y, reach);
            hi = _mm_add_ps(y, reach);
        },
        [=](unsigned present, const float* length) {
            if (!dashed) return present;
            unsigned mask = 0;
            for (int s = 0; s < kSubColumns; ++s)
                if (length[s] - periodF * float(int64_t(length[s] * perPeriod)) < onF) mask |= 1u << s;
            return present & mask;
        },
        [colour](int) { return colour; });
    markDrawn(canvas);
}

void fillCurveArea(Canvas& canvas, const Curve& curve, float baseline, const Paint& paint)
{
    probeDrawingCall();
    if (curve.count < 2) return;
    const DevicePolyline* device = nullptr;
    Target target;
    const bool vertical = !paint.gradient || (paint.start.x == paint.end.x && paint.start.y != paint.end.y);
    if (!vertical || !worldIsAxisAligned(canvas) || !(device = devicePolyline(canvas, curve))
        || !openTarget(canvas, target)) {
        fillCurveAreaAsPath(canvas, curve, baseline, paint);
        return;
    }
    const double base = baseline * canvas.scaleY + canvas.pixelOffset;
    // The colour of each row at its pixel centres, in world units.
    const int rowOffset = std::max(int(std::floor(target.clip.top)), 0);
    std::vector<uint32_t> rowColour(size_t(std::max(int(std::ceil(target.clip.bottom)) - rowOffset, 0)));
    for (size_t r = 0; r < rowColour.size(); ++r)
        rowColour[r] = premultipliedColourAt(paint, (double(r) + rowOffset + 0.5 - canvas.pixelOffset) / canvas.scaleY);
    const __m128 b = _mm_set1_ps(float(base));
    renderColumns(
        *device, target, true,
        [b](__m128 y, __m128, __m128& lo, __m128& hi) {
            lo = _mm_min_ps(y, b);
            hi = _mm_max_ps(y, b);
        },
        [](unsigned present, const float*) { return present; },
        [&rowColour, rowOffset](int row) { return rowColour[size_t(row - rowOffset)]; });
    markDrawn(canvas);
}

} // namespace orvane
