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
    {
        JsonFields b = Section(root, "brakes");
        b.Read("torque", s.brakeTorque, 0, 50000);
        b.Read("bias", s.brakeBias, 0, 1);
        b.Read("handbrake", s.handbrakeTorque, 0, 50000);
    }
    {
        JsonFields st = Section(root, "steering");
        st.Read("maxAngle", s.maxSteerAngle, 1, 60);
        st.Read("speedSensitivity", s.steerSpeedSensitivity, 0, 0.95f);
        st.Read("referenceKmh", s.steerReferenceKmh, 10, 500);
        st.Read("speed", s.steerSpeed, 10, 2000);
    }
    {
        JsonFields su = Section(root, "suspension");
        su.Read("travel", s.suspensionTravel, 0.02f, 1.5f);
        su.Read("stiffness", s.springStiffness, 1000, 1000000);
        su.Read("damping", s.damperStiffness, 0, 200000);
        su.Read("antiRollFront", s.antiRollFront, 0, 200000);
        su.Read("antiRollRear", s.antiRollRear, 0, 200000);
    }
    {
        JsonFields t = Section(root, "tyres");
        t.Read("wheelMass", s.wheelMass, 1, 500);
        t.Read("longitudinalGrip", s.longitudinalGrip, 0.05f, 5);
        t.Read("lateralGrip", s.lateralGrip, 0.05f, 5);
        t.Read("peakSlipRatio", s.peakSlipRatio, 0.01f, 1);
        t.Read("peakSlipAngle", s.peakSlipAngle, 0.5f, 45);
        t.Read("slidingGrip", s.slidingGrip, 0.05f, 1);
        t.Read("rollingResistance", s.rollingResistance, 0, 0.5f);
    }
    {
        JsonFields a = Section(root, "aero");
        a.Read("downforce", s.downforce, 0, 100);
        a.Read("drag", s.airDrag, 0, 20);
        a.Read("topSpeedKmh", s.topSpeedKmh, 10, 600);
        a.Read("bodyDrag", s.drag, 0, 10);
        a.Read("angularDrag", s.angularDrag, 0, 20);
        a.Read("airDamping", s.airPitchRollDamping, 0, 20);
    }
    {
        JsonFields dm = Section(root, "damage");
        dm.Read("threshold", s.damageThreshold, 0, 100);
        dm.Read("radius", s.deformRadius, 0.05f, 5);
        dm.Read("perSpeed", s.deformPerSpeed, 0, 1);
        dm.Read("max", s.maxDeformation, 0, 2);
        dm.Read("wheelStrength", s.wheelStrength, 0, 100000);
        dm.Read("partStrength", s.partStrength, 0, 100000);
    }
    return s;
}

}  // namespace vehicle
