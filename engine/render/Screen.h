#pragma once

namespace engine {

/// The size of the picture the game draws into, in pixels. The window keeps it current;
/// headless runs see a fixed 1280×720 unless a test sets another size.
class Screen {
public:
    static int width();
    static int height();
    /// Dots per inch of the display; 96 when the platform does not say.
    static float dpi();
    /// Hertz of the display; 60 when unknown (headless, or a display that reports 0).
    static int currentRefreshRate();

    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetRefreshRate(int hertz);
    /// Back to the headless values.
    static void Reset();
};

}  // namespace engine
