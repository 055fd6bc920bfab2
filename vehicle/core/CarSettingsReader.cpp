#include "vehicle/core/CarSettingsReader.h"

#include <optional>

#include "engine/core/JsonFields.h"

namespace vehicle {

namespace {

using engine::JsonFields;

bool ReadNumber(const nlohmann::json& v, float min, float max, float& out) {
    std::optional<double> d = JsonFields::Number(v);
    if (!d || *d < min || *d > max) return false;
    out = static_cast<float>(*d);
    return true;
}

// A nested section; one that is there but not an object is noted as such.
JsonFields Section(const JsonFields& r, const char* key) {
    return r.Child(key, "not an object");
}

// Points as [rpm, torque] pairs or {"rpm": .., "torque": ..} objects, rising in rpm.
void ReadTorqueCurve(const JsonFields& r, std::vector<TorquePoint>& out) {
    const nlohmann::json* v = r.Find("torqueCurve");
    if (!v) return;
    std::vector<TorquePoint> curve;
    bool ok = v->is_array() && v->size() >= 2 && v->size() <= 64;
    for (std::size_t i = 0; ok && i < v->size(); ++i) {
        const nlohmann::json& p = (*v)[i];
        TorquePoint tp;
        if (p.is_array() && p.size() == 2) {
            ok = ReadNumber(p[0], 0, 30000, tp.rpm) && ReadNumber(p[1], 0, 20000, tp.torque);
        } else if (p.is_object() && p.contains("rpm") && p.contains("torque")) {
            ok = ReadNumber(p["rpm"], 0, 30000, tp.rpm) &&
                 ReadNumber(p["torque"], 0, 20000, tp.torque);
        } else {
            ok = false;
        }
        if (ok && !curve.empty() && tp.rpm <= curve.back().rpm) ok = false;
        curve.push_back(tp);
    }
    if (!ok) {
        r.Note("torqueCurve");
        return;
    }
    out = std::move(curve);
}

// Forward ratios, first gear first, each lower than the one before.
void ReadRatios(const JsonFields& r, std::vector<float>& out) {
    const nlohmann::json* v = r.Find("ratios");
    if (!v) return;
    std::vector<float> ratios;
    bool ok = v->is_array() && !v->empty() && v->size() <= 10;
    for (std::size_t i = 0; ok && i < v->size(); ++i) {
        float g = 0;
        ok = ReadNumber((*v)[i], 0.2f, 10.0f, g) && (ratios.empty() || g < ratios.back());
        ratios.push_back(g);
    }
    if (!ok) {
        r.Note("ratios");
        return;
    }
    out = std::move(ratios);
}

/// The sections that hold plain numbers only, in the order they are read: section, key,
/// the setting it goes to and its range.
struct NumberField {
    const char* section;
    const char* key;
    float CarSettings::*setting;
    float min, max;
};
constexpr NumberField kNumberFields[] = {
    {"brakes", "torque", &CarSettings::brakeTorque, 0, 50000},
    {"brakes", "bias", &CarSettings::brakeBias, 0, 1},
    {"brakes", "handbrake", &CarSettings::handbrakeTorque, 0, 50000},
    {"steering", "maxAngle", &CarSettings::maxSteerAngle, 1, 60},
    {"steering", "speedSensitivity", &CarSettings::steerSpeedSensitivity, 0, 0.95f},
    {"steering", "referenceKmh", &CarSettings::steerReferenceKmh, 10, 500},
    {"steering", "speed", &CarSettings::steerSpeed, 10, 2000},
    {"suspension", "travel", &CarSettings::suspensionTravel, 0.02f, 1.5f},
    {"suspension", "stiffness", &CarSettings::springStiffness, 1000, 1000000},
    {"suspension", "damping", &CarSettings::damperStiffness, 0, 200000},
    {"suspension", "antiRollFront", &CarSettings::antiRollFront, 0, 200000},
    {"suspension", "antiRollRear", &CarSettings::antiRollRear, 0, 200000},
    {"tyres", "wheelMass", &CarSettings::wheelMass, 1, 500},
    {"tyres", "longitudinalGrip", &CarSettings::longitudinalGrip, 0.05f, 5},
    {"tyres", "lateralGrip", &CarSettings::lateralGrip, 0.05f, 5},
    {"tyres", "peakSlipRatio", &CarSettings::peakSlipRatio, 0.01f, 1},
    {"tyres", "peakSlipAngle", &CarSettings::peakSlipAngle, 0.5f, 45},
    {"tyres", "slidingGrip", &CarSettings::slidingGrip, 0.05f, 1},
    {"tyres", "rollingResistance", &CarSettings::rollingResistance, 0, 0.5f},
    {"aero", "downforce", &CarSettings::downforce, 0, 100},
    {"aero", "drag", &CarSettings::airDrag, 0, 20},
    {"aero", "topSpeedKmh", &CarSettings::topSpeedKmh, 10, 600},
    {"aero", "bodyDrag", &CarSettings::drag, 0, 10},
    {"aero", "angularDrag", &CarSettings::angularDrag, 0, 20},
    {"aero", "airDamping", &CarSettings::airPitchRollDamping, 0, 20},
    {"damage", "threshold", &CarSettings::damageThreshold, 0, 100},
    {"damage", "radius", &CarSettings::deformRadius, 0.05f, 5},
    {"damage", "perSpeed", &CarSettings::deformPerSpeed, 0, 1},
    {"damage", "max", &CarSettings::maxDeformation, 0, 2},
    {"damage", "wheelStrength", &CarSettings::wheelStrength, 0, 100000},
    {"damage", "partStrength", &CarSettings::partStrength, 0, 100000},
};

// Each section is looked up once, so that one that is not an object is noted once.
void ReadNumberFields(const JsonFields& root, CarSettings& s) {
    std::optional<JsonFields> section;
    for (const NumberField& f : kNumberFields) {
        if (!section || section->path() != root.PathOf(f.section))
            section = Section(root, f.section);
        section->Read(f.key, s.*f.setting, f.min, f.max);
    }
}

}  // namespace

CarSettings CarSettingsReader::Read(const nlohmann::json& physics, const std::string& path,
                                    std::vector<std::string>& problems) {
    CarSettings s;
    const CarSettings d;
    JsonFields root(physics, path, problems);
    if (!physics.is_null() && !root.isObject()) {
        problems.push_back(path + " (not an object)");
        return s;
    }

    root.Read("mass", s.mass, 50, 20000);
    root.Read("centerOfMass", s.centerOfMass, -3, 3);
    {
        JsonFields c = Section(root, "collider");
        int shape = static_cast<int>(s.chassisShape);
        c.ReadChoice("shape", shape, {"box", "mesh"});
        s.chassisShape = static_cast<ChassisShape>(shape);
        c.Read("size", s.colliderSize, 0, 20);
    }
    {
        int drive = static_cast<int>(s.drive);
        root.ReadChoice("drive", drive, {"rear", "front", "all"});
        s.drive = static_cast<DriveType>(drive);
    }
    {
        JsonFields e = Section(root, "engine");
        ReadTorqueCurve(e, s.torqueCurve);
        e.Read("idleRpm", s.idleRpm, 300, 5000);
        e.Read("maxRpm", s.maxRpm, 1500, 25000);
        if (s.idleRpm >= s.maxRpm - 500) {
            e.Note("maxRpm", "not above idleRpm");
            s.idleRpm = d.idleRpm;
            s.maxRpm = d.maxRpm;
        }
    }
    {
        JsonFields g = Section(root, "gearbox");
        ReadRatios(g, s.gearRatios);
        g.Read("reverse", s.reverseRatio, 0.2f, 10);
        g.Read("finalDrive", s.finalDrive, 0.5f, 12);
        g.Read("shiftUpRpm", s.shiftUpRpm, 500, 25000);
        g.Read("shiftDownRpm", s.shiftDownRpm, 300, 25000);
        g.Read("shiftTime", s.shiftTime, 0, 2);
        g.Read("efficiency", s.drivetrainEfficiency, 0.1f, 1);
        bool shiftsFit = s.shiftDownRpm > s.idleRpm && s.shiftUpRpm > s.shiftDownRpm + 300 &&
                         s.shiftUpRpm <= s.maxRpm;
        if (!shiftsFit) {
            g.Note("shiftUpRpm", "shift points do not fit between idle and max rpm");
            // The defaults are made for the default rpm range; scale them to this engine's.
            float span = s.maxRpm - s.idleRpm;
            float dspan = d.maxRpm - d.idleRpm;
            s.shiftUpRpm = s.idleRpm + (d.shiftUpRpm - d.idleRpm) / dspan * span;
            s.shiftDownRpm = s.idleRpm + (d.shiftDownRpm - d.idleRpm) / dspan * span;
        }
    }
    ReadNumberFields(root, s);
    return s;
}

}  // namespace vehicle
