/*
 * Supplies components that make engine callbacks visible to tests, either as text in a log shared
 * by several recorders or as a plain count of updates. The test owns the log and may hook into
 * Update to act in the middle of a frame.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace test {

/// Appends "<label>.<Callback>" for every engine callback it receives.
class Recorder : public engine::Component {
public:
    // A null log makes the recorder silent, which suits one used just for its onUpdate hook.
    explicit Recorder(std::vector<std::string>* log = nullptr, std::string label = "r")
        : log_(log), label_(std::move(label)) {}

    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void FixedUpdate() override { Add("FixedUpdate"); }
    // Logs before calling the hook and touches nothing afterwards, so the hook may destroy this
    // recorder.
    void Update() override {
        Add("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnApplicationPause(bool p) override { Add(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Add("Quit"); }

    std::function<void(Recorder&)> onUpdate;

private:
    void Add(const char* what) {
        if (log_) log_->push_back(label_ + "." + what);
    }
    // Not owned; it must outlive the component, whose OnDestroy still writes to it.
    std::vector<std::string>* log_;
    std::string label_;
};

/// Only counts Updates; the cheapest component with a per-frame callback.
class Counter : public engine::Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

}  // namespace test
