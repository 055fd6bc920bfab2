#include "vehicle/core/TyreModel.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {

float Sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

// Spin change from drive and brake over `h`, the brake never turning the wheel backwards.
float ApplyTorques(float spin, float torque, float brake, float inertia, float h) {
    float s = spin + h * torque / inertia;
    float stop = h * brake / inertia;
    if (std::fabs(s) <= stop) return 0;
    return s - Sign(s) * stop;
}

}  // namespace

float TyreModel::SlipCurve(float slip, float slidingGrip) {
    slip = std::fabs(slip);
    if (slip <= 1) return slip;
    if (slip >= 3) return slidingGrip;
    return 1 + (slidingGrip - 1) * (slip - 1) * 0.5f;
}

void TyreModel::SpinFree(const Input& in, float& spin) {
    int n = std::max(1, in.substeps);
    float h = in.dt / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
        spin = ApplyTorques(spin, in.driveTorque, in.brakeTorque, in.inertia, h);
}

TyreModel::Output TyreModel::Step(const Input& in, float& spin) {
    Output out;
    const int n = std::max(1, in.substeps);
    const float h = in.dt / static_cast<float>(n);
    const float r = in.radius;
    const float invI = 1.0f / in.inertia;
    const float invM = 1.0f / std::max(1.0f, in.massShare);
    const float load = std::max(0.0f, in.load);
    const float limitX = in.longitudinalGrip * load;
    const float limitY = in.lateralGrip * load;
    float vx = in.forwardSpeed;
    float vy = in.sideSpeed;
    float sumX = 0, sumY = 0;

    // Past the peak the combined slip follows the curve in the direction it points.
    auto saturate = [&](float& fx, float& fy) {
        float nx = limitX > 0 ? fx / limitX : 0;
        float ny = limitY > 0 ? fy / limitY : 0;
        float slip = std::sqrt(nx * nx + ny * ny);
        if (slip <= 1) return false;
        float grip = SlipCurve(slip, in.slidingGrip) / slip;
        fx = limitX * nx * grip;
        fy = limitY * ny * grip;
        return true;
    };

    for (int i = 0; i < n; ++i) {
        const float vref = std::max(std::fabs(vx), kMinSlipSpeed);
        // Force per m/s of slip velocity in the grip range.
        const float kx = limitX / (in.peakSlipRatio * vref);
        const float ky = limitY / (in.peakSlipTan * vref);

        // Sideways: the tyre stops the sliding by moving the car.
        const float vy1 = vy / (1 + h * ky * invM);
        const float fyGrip = -ky * vy1;
        float fx = 0, fy = fyGrip;
        const float u0 = spin * r - vx;  // slip velocity: rim speed over ground speed

        // A standing wheel with the brake on stays locked while the brake can hold the
        // torque the tyre puts on it.
        bool locked = false;
        float brakeDir = Sign(spin);
        if (spin == 0) {
            float fLock = kx * u0 / (1 + h * kx * invM);
            float fyLock = fyGrip;
            bool slides = saturate(fLock, fyLock);
            float wheelTorque = in.driveTorque - fLock * r;
            if (in.brakeTorque > 0 && std::fabs(wheelTorque) <= in.brakeTorque) {
                locked = true;
                fx = fLock;
                fy = fyLock;
                out.sliding = slides;
            }
            brakeDir = Sign(wheelTorque);
        }
        if (!locked) {
            float torque = in.driveTorque - brakeDir * in.brakeTorque;
            float u1 = (u0 + h * r * torque * invI) / (1 + h * kx * (r * r * invI + invM));
            fx = kx * u1;
            fy = fyGrip;
            out.sliding = saturate(fx, fy);
            spin += h * (torque - fx * r) * invI;
            // The brake stops the wheel; it never turns it the other way.
            if (in.brakeTorque > 0 && brakeDir != 0 && spin * brakeDir < 0) spin = 0;
        }
        vx += h * fx * invM;
        vy += h * fy * invM;
        sumX += fx;
        sumY += fy;
    }
    out.forwardForce = sumX / static_cast<float>(n);
    out.sideForce = sumY / static_cast<float>(n);
    const float vref = std::max(std::fabs(vx), kMinSlipSpeed);
    out.slipRatio = (spin * r - vx) / vref;
    out.slipTan = vy / vref;
    return out;
}

}  // namespace vehicle
