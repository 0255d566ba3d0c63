// The frequency-response graph: panel, info line, plot backdrop and grid,
// the analyzer, the selected band's curve, the summed curves, the nodes, the
// axis labels and the output meters.
#include <algorithm>
#include <cmath>
#include <string>

#include "editor/chrome.h"
#include "editor/editor_paint.h"
#include "editor/editor_state.h"
#include "editor/editor_text.h"
#include "editor/widgets.h"

namespace orvane {

namespace {

constexpr Argb kGridColour = 0x18888C94;
constexpr Argb kLabelColour = 0xFF868A91;

// Only the top byte of `glow` is tested, and it decides whether the two soft strokes are drawn at
// all. The strokes and the fill pass their own alpha values.
struct SpectrumLook {
    Argb line;
    Argb glow;
    bool filled;
};

// Maps a level of 0 to the plot floor at y 510 and 1 to its top at y 86; 0.5 lands at 298. Smaller
// y is higher up.
float levelY(float level) { return 510.0f - 424.0f * std::clamp(level, 0.0f, 1.0f); }

// The analyzer curve: two smoothing passes, then a filled and glowing
// cardinal spline; with `peak`, the decaying peak line too.
void drawSpectrum(Canvas& g, const float* v, const SpectrumLook& look, float* peak)
{
    // Clamping the index repeats the edge bins, so the smoothing below can reach two bins past
    // either end without leaving the array.
    auto at = [](const float* a, int i) { return std::clamp(a[std::clamp(i, 0, kSpectrumBins - 1)], 0.0f, 1.0f); };
    float s[kSpectrumBins];
    // The weights add up to 1, so a flat spectrum keeps its level. A lone bin at 1.0 drops to 0.40
    // here and to 0.336 after the second pass.
    for (int c = 0; c < kSpectrumBins; ++c)
        s[c] = 0.06f * at(v, c - 2) + 0.24f * at(v, c - 1) + 0.40f * at(v, c) + 0.24f * at(v, c + 1)
             + 0.06f * at(v, c + 2);
    // The second pass reads the finished first pass from `s`; smoothing in place would mix already
    // smoothed neighbours in.
    auto sAt = [&s](int i) { return s[std::clamp(i, 0, kSpectrumBins - 1)]; };
    PointF points[kSpectrumBins];
    PointF peakPoints[kSpectrumBins];
    float top = 510.0f;
    for (int k = 0; k < kSpectrumBins; ++k) {
        const float smoothed = 0.2f * sAt(k - 1) + 0.6f * sAt(k) + 0.2f * sAt(k + 1);
        // Bin 0 sits at x 58 and bin 127 at the right edge, x 1184.
        const float x = 58.0f + 1126.0f * float(k) / 127.0f;
        points[k] = {x, levelY(smoothed)};
        top = std::min(top, points[k].y);
        if (peak) {
            // Writes back into the caller's array, so painting itself drives the decay: 1.5
            // percent per paint, or about half the height after 46 paints. A louder bin lifts the
            // peak at once.
            peak[k] = std::max(0.985f * peak[k], smoothed);
            peakPoints[k] = {x, levelY(peak[k])};
        }
    }
    const Curve curve{points, kSpectrumBins, 0.35f};
    // Starting the gradient no lower than y 498 keeps it at least 12 units tall. In silence `top`
    // is 510, and the gradient would otherwise have no length.
    if (look.filled)
        fillCurveArea(g, curve, 510.0f, vertical(std::min(498.0f, top), withAlpha(look.glow, 0x4C), 510.0f, withAlpha(look.glow, 0)));
    // Wide faint stroke first, narrower stronger one next and the line last, so that the glow lies
    // beneath the line.
    if ((look.glow >> 24) != 0) {
        strokeCurve(g, curve, roundPen(withAlpha(look.glow, 0x22), 5.8f));
        strokeCurve(g, curve, roundPen(withAlpha(look.glow, 0x52), 2.8f));
    }
    strokeCurve(g, curve, roundPen(look.line, 1.35f));
    if (peak) {
        Pen dotted = pen(withAlpha(look.line, 0x58), 1.0f);
        dotted.dash = Dash::Dotted;
        strokeCurve(g, Curve{peakPoints, kSpectrumBins, 0.35f}, dotted);
    }
}

// Draws the spectra the analyzer mode asks for and nothing when it is off. Only the two modes with
// the post spectrum pass the peak array, so in the others its values neither rise nor decay here.
void drawAnalyzer(const FramePaint& p)
{
    EditorState& e = p.editor;
    switch (std::clamp(int(p.frame.settings.analyzerMode), 0, 3)) {
    case kAnalyzerPost:
        drawSpectrum(p.g, e.spectrumPost, {0xF0EEAE5C, 0x96DA8E3A, true}, e.peakHold);
        break;
    case kAnalyzerPrePost:
        drawSpectrum(p.g, e.spectrumPre, {0x7394989E, 0x2A787C82, false}, nullptr);
        // Drawn after the pre spectrum, so the filled post curve lies over it.
        drawSpectrum(p.g, e.spectrumPost, {0xEEEEAE5C, 0x91DA8E3A, true}, e.peakHold);
        break;
    case kAnalyzerMidSide:
        drawSpectrum(p.g, e.spectrumMid, {0xE1DA8E3A, 0x87DA8E3A, true}, nullptr);
        drawSpectrum(p.g, e.spectrumSide, {0xDC8FA4B8, 0x7D8FA4B8, true}, nullptr);
        break;
    default: break;
    }
}

// Spreads the points evenly over the plot width, from x 58 to x 1184, and maps each value with the
// range `r`. This matches the axis only if the curve frequencies are spaced the way the axis is.
void curvePoints(const float* db, float r, PointF* out)
{
    for (int k = 0; k < kCurvePoints; ++k)
        out[k] = {58.0f + 1126.0f * float(k) / float(kCurvePoints - 1), yOfDecibels(db[k], r)};
}

void drawSelectedCurve(const FramePaint& p, float r)
{
    if (!p.curves.selectedOn) return;
    const Argb c = routeColour(p.frame.settings.bands[p.editor.selectedBand].route);
    PointF points[kCurvePoints];
    curvePoints(p.curves.selected, r, points);
    // The fill is measured from the 0 dB line, not from the plot floor, so boosts fill above it
    // and cuts below.
    const float y0 = yOfDecibels(0.0f, r);
    float top = points[0].y, bottom = points[0].y;
    for (const PointF& pt : points) {
        top = std::min(top, pt.y);
        bottom = std::max(bottom, pt.y);
    }
    const Curve curve{points, kCurvePoints, 0.0f};
    // The gradient reaches at least 6 units to either side of the 0 dB line, which gives a flat
    // curve a usable gradient 12 units tall.
    fillCurveArea(p.g, curve, y0, vertical(std::min(top, y0 - 6.0f), withAlpha(c, 0x30), std::max(bottom, y0 + 6.0f), withAlpha(c, 0x0E)));
    strokeCurve(p.g, curve, pen(withAlpha(c, 0x96), 1.45f));
}

void drawSummedCurve(Canvas& g, const float* db, float r, Argb colour, float width, bool dashed)
{
    PointF points[kCurvePoints];
    curvePoints(db, r, points);
    const Curve curve{points, kCurvePoints, 0.0f};
    // Only solid lines of width 1.8 or more get a halo: the stereo curve at 2.5 has one 6.5 wide,
    // the dashed static curve at 1.4 has none.
    if (!dashed && width >= 1.8f) strokeCurve(g, curve, roundPen(withAlpha(colour, 0x22), 2.6f * width));
    Pen main = roundPen(colour, width);
    main.roundCaps = false;
    if (dashed) main.dash = Dash::Dashed;
    strokeCurve(g, curve, main);
}

void drawNodes(const FramePaint& p, float r)
{
    const EngineSettings& s = p.frame.settings;
    const EditorState& e = p.editor;
    for (int i = 0; i < kBandCount; ++i) {
        const BandSettings& b = s.bands[i];
        // A band that is off still shows its node, dimmed, while it is selected.
        if (!b.on && i != e.selectedBand) continue;
        const float x = xOfFrequency(b.freq);
        const bool hasGain = shapeHasGain(b.shape);
        // The node sits at the scaled gain: +6 dB at a scale of 0.5 puts it at +3 dB. The dynamic
        // gain is added unscaled, so +2 dB more puts the small dot at +5 dB. Shapes without gain
        // stay on the 0 dB line.
        const float staticGain = hasGain ? s.scale * b.gain : 0.0f;
        const float offset = hasGain ? p.frame.dynGainDb[i] : 0.0f;
        const float ys = yOfDecibels(staticGain, r);
        const float yd = yOfDecibels(staticGain + offset, r);
        const Argb c = routeColour(b.route);
        // Selection wins over hover when both apply to the same node.
        const float radius = i == e.selectedBand ? 11.0f : i == e.hoverNode ? 10.0f : 8.5f;
        if (b.on && std::fabs(offset) > 0.1f) {
            strokeLine(p.g, {x, ys}, {x, yd}, pen(withAlpha(c, 0xA0), 1.4f));
            fillEllipse(p.g, {x - 3.0f, yd - 3.0f, 6.0f, 6.0f}, solid(c));
        }
        if (i == e.selectedBand || i == e.hoverNode)
            fillEllipse(p.g, {x - radius - 5.0f, ys - radius - 5.0f, 2.0f * (radius + 5.0f), 2.0f * (radius + 5.0f)},
                        solid(withAlpha(c, 0x30)));
        const RectF body{x - radius, ys - radius, 2.0f * radius, 2.0f * radius};
        // The body is filled after the dynamic line and dot, so it covers the end of the line that
        // starts at its centre.
        fillEllipse(p.g, body, solid(b.on ? 0xFF101114 : 0xC316171B));
        strokeEllipse(p.g, body, pen(b.on ? c : withAlpha(c, 0x87), i == e.selectedBand ? 2.2f : 1.5f));
        TextStyle number;
        number.font = uiFont(8.0f, true);
        number.colour = b.on ? c : withAlpha(c, 0x96);
        number.horizontal = Align::Centre;
        number.vertical = Align::Centre;
        drawText(p.g, std::to_string(i + 1), body, number);
    }
}

void drawMeters(Canvas& g, float peakL, float peakR)
{
    const Paint fill = solid(0xFF0A0B0D);
    const Pen outline = pen(0xC82C2E34, 1.0f);
    roundedRect(g, kMeterStrip, 3.0f, &fill, &outline);
    const float bars[2][2] = {{kMeterBarLeftX, peakL}, {kMeterBarRightX, peakR}};
    for (const auto& bar : bars) {
        const float v = bar[1];
        // The bar spans -60 to +3 dB. A peak of 1.0 is 0 dB and gives 60/63, about 400 of the 420
        // units. The floor of 0.0001 means -80 dB, which clamps to an empty bar.
        const float level = std::clamp((20.0f * std::log10(std::max(v, 0.0001f)) + 60.0f) / 63.0f, 0.0f, 1.0f);
        const float height = 420.0f * level;
        // Bars of one unit or less are left out. Above a peak of 0.99, just under 0 dB, the whole
        // bar turns red.
        if (height > 1.0f)
            fillRect(g, {bar[0], 508.0f - height, kMeterBarWidth, height}, solid(v > 0.99f ? 0xFFC64C42 : 0xFFDCE0E6));
    }
}

} // namespace

void paintInfoLine(const ChromePaint& p)
{
    const EngineSettings& s = p.c.settings;
    fillEllipse(p.g, kInfoDot, solid(routeColour(s.bands[p.c.selectedBand].route)));
    TextStyle info;
    info.font = uiFont(9.0f, true);
    info.colour = 0xFFDCDFE4;
    info.vertical = Align::Centre;
    drawText(p.g, infoLineText(s, p.c.selectedBand), kInfoText, info);
}

void paintPlotBackdrop(Canvas& g)
{
    const Paint backdrop = vertical(86.0f, 0xFF0A0B0D, 510.0f, 0xFF060708);
    const Pen backdropPen = pen(0xC82C2E34, 1.0f);
    roundedRect(g, kPlotArea, 5.0f, &backdrop, &backdropPen);
    pushClip(g, kPlotClip);
    for (int j = 0; j < 3; ++j) {
        // Three ellipses centred on x 621, the middle of the plot, each smaller and less
        // transparent than the one before. Their overlap brightens towards the middle, from 698
        // units wide at alpha 6 to 338 at alpha 12.
        const float w = (0.62f - 0.16f * j) * 1126.0f, h = (0.70f - 0.16f * j) * 424.0f;
        fillEllipse(g, {621.0f - 0.5f * w, 510.0f - 0.58f * h, w, h}, solid(withAlpha(0xB4B8BE, 3 * (j + 2))));
    }
    popClip(g);
}

// Depends on no setting or signal, which is what lets paintPlotUnderlay draw it from a bitmap
// instead.
void paintPlotOverlay(Canvas& g)
{
    pushClip(g, kPlotClip);
    for (int k = 1; k <= 3; ++k) {
        const float a = 138.0f * k;
        strokeEllipse(g, {621.0f - 1.45f * a, 510.0f - 0.72f * a, 2.9f * a, 1.44f * a}, pen(0x10B2B6BC, 1.0f));
    }
    // The grid lines sit at fractions of the range, so at the same places
    // for either range.
    Path grid;
    for (float f : {30.0f, 50.0f, 100.0f, 200.0f, 300.0f, 500.0f, 1000.0f, 2000.0f, 3000.0f, 5000.0f, 10000.0f, 16000.0f}) {
        moveTo(grid, {xOfFrequency(f), 86.0f});
        lineTo(grid, {xOfFrequency(f), 510.0f});
    }
    for (int step = -3; step <= 3; ++step) {
        if (step == 0) continue;
        // Step 3 is 9 dB of 12, the same height as 18 dB of 24. The zero line is skipped here and
        // stroked stronger below.
        const float y = yOfDecibels(12.0f * step / 4.0f, 12.0f);
        moveTo(grid, {58.0f, y});
        lineTo(grid, {1184.0f, y});
    }
    strokePath(g, grid, pen(kGridColour, 1.0f));
    strokeLine(g, {58.0f, yOfDecibels(0.0f, 12.0f)}, {1184.0f, yOfDecibels(0.0f, 12.0f)}, pen(0x60BCC0C6, 1.0f));
    popClip(g);
}

// Adds up every fourth bin and reduces the sum to a whole alpha value of at most 16. A sum of 10
// gives 8, and 20 or more gives 16. Small changes in the spectrum mostly give the same level and
// so the same underlay.
int plotGlowLevel(const EditorState& editor)
{
    float sum = 0.0f;
    for (int bin = 0; bin < kSpectrumBins; bin += 4) sum += editor.spectrumPost[bin];
    const float o = std::min(sum / 20.0f, 1.0f);
    return o > 0.02f ? int(std::floor(16.0f * o)) : 0;
}

void paintPlotUnderlay(Canvas& g, const EditorState& editor, int glowLevel)
{
    pushClip(g, kPlotClip);
    // Fades from transparent at y 319.2 to the glow level at the plot floor, y 510.
    if (glowLevel > 0)
        fillRect(g, {58.0f, 319.2f, 1126.0f, 190.8f},
                 vertical(319.2f, 0x00DA8E3A, 510.0f, withAlpha(0xDA8E3A, unsigned(glowLevel))));
    // The bitmap is placed over the whole 1240 by 760 design area, so its contents must sit at
    // their window coordinates. Without a bitmap the same shapes are drawn directly.
    if (editor.plotOverlay) drawBitmap(g, *editor.plotOverlay, {0.0f, 0.0f, 1240.0f, 760.0f});
    else paintPlotOverlay(g);
    popClip(g);
}

// Paints from back to front inside the plot clip: analyzer, selected curve, sums, then nodes. The
// labels and meters follow after the clip is popped, because the labels lie left of x 58 and below
// y 510.
void paintGraph(const FramePaint& p)
{
    Canvas& g = p.g;
    const EngineSettings& s = p.frame.settings;
    const float r = decibelRange(s.range24 != 0);

    pushClip(g, kPlotClip);
    drawAnalyzer(p);
    drawSelectedCurve(p, r);
    if (p.curves.anyDynamic) drawSummedCurve(g, p.curves.staticAll, r, 0x69C6CAD0, 1.4f, true);
    if (p.curves.anyMid) drawSummedCurve(g, p.curves.mid, r, 0xD7DA8E3A, 1.9f, false);
    if (p.curves.anySide) drawSummedCurve(g, p.curves.side, r, 0xD78FA4B8, 1.9f, false);
    // Drawn without a condition: with no stereo band on, the sum is zero and the curve is a flat
    // line at 0 dB. Bypass fades this curve only.
    drawSummedCurve(g, p.curves.stereo, r, s.bypass ? 0x5A94989E : 0xF5EAECF0, 2.5f, false);
    drawNodes(p, r);
    popClip(g);

    TextStyle label;
    label.font = uiFont(8.0f, true);
    label.colour = kLabelColour;
    label.horizontal = Align::Far;
    label.vertical = Align::Centre;
    for (int step = -4; step <= 4; ++step) {
        // Nine labels at quarters of the range, 3 dB apart for a range of 12 and 6 dB apart for
        // 24.
        const float v = r * step / 4.0f;
        drawText(g, decibelLabel(v), {18.0f, yOfDecibels(v, r) - 7.0f, 34.0f, 14.0f}, label);
    }
    label.horizontal = Align::Centre;
    const struct { float hz; const char* text; } frequencies[] = {
        {30, "30"}, {50, "50"}, {100, "100"}, {200, "200"}, {500, "500"},
        {1000, "1k"}, {2000, "2k"}, {5000, "5k"}, {10000, "10k"}, {16000, "16k"},
    };
    for (const auto& f : frequencies)
        drawText(g, f.text, {xOfFrequency(f.hz) - 20.0f, 514.0f, 40.0f, 14.0f}, label);

    drawMeters(g, p.frame.peakOutL, p.frame.peakOutR);
}

} // namespace orvane
