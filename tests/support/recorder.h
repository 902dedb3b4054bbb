/*
 * Turns the hooks it overrides into journal lines such as "a:frame", so recorders that share one
 * journal show the order of hooks across components. Frames are both counted and noted, while
 * physics steps are counted without a line.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace legion::test {

// A component that writes every lifecycle hook it hears into a shared journal.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& journalRef, std::string labelText) : journal(journalRef), label(std::move(labelText)) {}

    // Held by reference, so the vector must outlive the component and its OnDestroyed.
    std::vector<std::string>& journal;
    std::string label;
    int frames = 0;
    int steps = 0;

protected:
    void OnCreated() override { Note("created"); }
    void OnEnabled() override { Note("enabled"); }
    void OnDisabled() override { Note("disabled"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override {
        ++frames;
        Note("frame");
    }
    void OnPhysicsStep() override { ++steps; }
    void OnLateFrame() override { Note("late"); }
    void OnDestroyed() override { Note("destroyed"); }

private:
    void Note(const char* what) { journal.push_back(label + ":" + what); }
};

}  // namespace legion::test
