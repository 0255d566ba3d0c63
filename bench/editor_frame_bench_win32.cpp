// orvaneeq-editor-bench: milliseconds per full 1240 x 760 editor frame on
// the GDI+ backend, painted into a 32-bit DIB section as the editor window
// paints its back buffer. Eight bands on, the PRE+POST analyzer, and a
// signal flowing through the instance's record between frames (so every
// frame refreshes the spectra, meters and dynamic nodes): the still frame,
// and the frame while host automation moves two parameters between frames
// (the selected band's gain and another band's frequency). Windows (Wine).
//
//   orvaneeq-editor-bench [frames]     (default 60)
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "draw/gdiplus/gdiplus_canvas.h"
#include "editor/editor_paint.h"
#include "editor/widgets.h"
#include "platform/win32/top_down_dib.h"
#include "plugin/plugin_instance.h"

using namespace orvane;

namespace {

constexpr int kBlock = 960; // 20 ms at 48 kHz: one repaint tick of audio

double now()
{
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return double(t.QuadPart) / double(f.QuadPart);
}

void setBusyState(VstEffectRecord* e)
{
    const float freqs[8] = {0.10f, 0.25f, 0.38f, 0.50f, 0.62f, 0.74f, 0.86f, 0.95f};
    for (int b = 0; b < 8; ++b) {
        e->setParameter(e, 10 * b + 0, 1.0f);                     // on
        e->setParameter(e, 10 * b + 3, float(b % 3) * 0.25f);     // stereo, mid, side
        e->setParameter(e, 10 * b + 5, freqs[b]);
        e->setParameter(e, 10 * b + 6, b % 2 ? 0.6f : 0.42f);     // +4.8 / -3.8 dB
        e->setParameter(e, 10 * b + 8, b == 2 ? 0.25f : 0.5f);    // one dynamic band
    }
    e->setParameter(e, 86, 1.0f / 3.0f); // analyzer PRE+POST
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    uintptr_t token = 0;
    if (!startGdiplus(token)) {
        std::fprintf(stderr, "orvaneeq-editor-bench: GDI+ does not start\n");
        return 1;
    }
    PluginInstance* instance = createPluginInstance(nullptr);
    VstEffectRecord* e = instance->effect;
    setBusyState(e);
    e->dispatcher(e, kVstMainsChanged, 0, 1, nullptr, 0.0f);

    const int w = kDesignWidth, h = kDesignHeight;
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = createTopDownDib(dc, w, h, &bits);
    HGDIOBJ old = SelectObject(dc, bitmap);

    std::vector<float> l(kBlock), r(kBlock);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {l.data(), r.data()};
    uint32_t noise = 1;
    long sample = 0;
    for (const bool automation : {false, true}) {
        std::vector<double> times;
        for (int f = 0; f <= frames; ++f) {
            for (int i = 0; i < kBlock; ++i, ++sample) {
                noise = noise * 1664525u + 1013904223u;
                const float n = float(int32_t(noise)) * (0.1f / 2147483648.0f);
                l[i] = n + 0.3f * float(std::sin(0.0131 * sample));
                r[i] = -n + 0.3f * float(std::sin(0.0479 * sample));
            }
            e->processReplacing(e, in, out, kBlock);
            if (automation) {
                const float sweep = 0.5f + 0.4f * float(std::sin(0.05 * f));
                e->setParameter(e, 6, sweep);             // band 1 gain (the selected band)
                e->setParameter(e, 35, 0.3f + 0.2f * sweep); // band 4 frequency
            }
            const double start = now();
            if (Canvas* canvas = openDcCanvas(dc)) {
                paintEditorFrame(*instance, *canvas, w, h);
                closeDcCanvas(canvas);
            }
            GdiFlush();
            times.push_back(1000.0 * (now() - start));
        }
        const double first = times.front(); // the still run's renders the knob body too
        times.erase(times.begin());
        std::sort(times.begin(), times.end());
        std::printf("GDI+ editor frame 1240x760 (8 bands, PRE+POST analyzer, signal%s): "
                    "median %.2f ms, fastest %.2f ms, first %.2f ms, over %d frames\n",
                    automation ? ", automation of 2 parameters" : "", times[times.size() / 2], times.front(), first,
                    frames);
    }

    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    releaseKnobCache(instance->editor.knobCache);
    e->dispatcher(e, kVstClose, 0, 0, nullptr, 0.0f);
    stopGdiplus(token);
    return 0;
}
