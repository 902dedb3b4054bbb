#pragma once

namespace legion {

// Short pulses of the device's vibration, asked for by the game and given to the device by the
// window's driver once a frame. Off, nothing is asked. A device vibrates one pulse at a time, so
// of the pulses asked within one frame the longest is kept.
class Vibration {
public:
    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);

    void Pulse(int milliseconds);
    // The pulse asked for since the last call, in milliseconds, or 0.
    int TakePendingPulse();
    int PendingPulse() const { return pending; }

    // The game's pulses.
    static constexpr int footmanFell = 30;
    static constexpr int perfectRelease = 60;
    static constexpr int levelEnd = 150;

private:
    bool enabled = true;
    int pending = 0;
};

// Vibrates the device for the given time where it can (the browser's vibration call); nothing
// on the desktop.
void VibrateDevice(int milliseconds);

}  // namespace legion
