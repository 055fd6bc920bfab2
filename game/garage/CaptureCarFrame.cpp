#include "game/garage/CaptureCarFrame.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "game/garage/CarUIFrame.h"
#include "game/garage/GarageController.h"
#include "vehicle/core/VehicleManager.h"

namespace game {

CaptureCarFrame* CaptureCarFrame::CreateViewCapture(const glm::vec3& eye, const glm::vec3& lookAt,
                                                    int width, int height,
                                                    const std::string& prefix, int trackID) {
    engine::Node* tool = engine::Node::Create("CaptureCarFrame");
    engine::Node* camNode = engine::Node::Create("CaptureCamera", tool);
    camNode->transform().SetPositionAndRotation(eye, engine::math::LookRotation(lookAt - eye));
    auto* cam = camNode->AddComponentWith<engine::Camera>([](engine::Camera& c) {
        c.farClipPlane = 1500;
        c.depth = -10;
    });
    return tool->AddComponentWith<CaptureCarFrame>([&](CaptureCarFrame& f) {
        f.camera = cam;
        f.trackPrefix = prefix;
        f.trackID = trackID;
        f.renderTexture =
            std::make_shared<engine::RenderTexture>(width * 2, height * 2, true, "CaptureView");
        f.finalTexture =
            std::make_shared<engine::RenderTexture>(width, height, false, "CaptureViewOut");
        cam->targetTexture = f.renderTexture;
    });
}

int CaptureCarFrame::GetTextureSize(int s) {
    return static_cast<int>(1.5 * s) / 4 * 4;
}

void CaptureCarFrame::Start() {
    if (engine::Camera* c = camera.get()) c->node()->SetActive(false);
}

void CaptureCarFrame::OnDestroy() {
    // Released explicitly, because the camera can also hold this texture as its target and
    // dropping the pointer here would not free it.
    if (renderTexture) renderTexture->Release();
    if (finalTexture) finalTexture->Release();
}

void CaptureCarFrame::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) StartRoutine(Sweep());
    if (engine::Input::GetKeyDown(engine::KeyCode::A)) {
        Capture("levels/" + trackPrefix + std::to_string(trackID));
        trackID += 1;
    }
}

engine::Routine CaptureCarFrame::Sweep() {
    const int count = static_cast<int>(vehicle::VehicleManager::Instance().templates().size());
    for (int i = 0; i < count; ++i) {
        GarageController* garage = garageController.get();
        if (!garage) co_return;
        garage->ShowSelectedCar(i);
        // The car settles and its entry becomes current.
        co_await engine::Wait(0.2);
        garage = garageController.get();
        if (!garage) co_return;
        CarUIFrame* entry = garage->currentCarSelected.get();
        std::string entryName = entry ? entry->node()->name() : std::string("car");
        Capture("cars/" + std::to_string(i) + "_" + entryName);
    }
}

bool CaptureCarFrame::Capture(const std::string& fileName) {
    engine::Camera* cam = camera.get();
    if (!cam || !renderTexture || !finalTexture) {
        engine::Log::Warning("capture: no camera or textures; nothing captured");
        return false;
    }
    // Set on each capture, so the picture lands in `renderTexture` whatever target the camera had
    // before.
    cam->targetTexture = renderTexture;
    cam->Render();
    if (!finalTexture->Clear({0, 0, 0, 0}) || !finalTexture->CopyFrom(*renderTexture)) {
        // Logged once, as a sweep would otherwise repeat it for each car.
        engine::Log::WarningOnce("capture.gpu", "capture: nothing to draw with (no GPU)");
        return false;
    }
    return SaveTexture(*finalTexture, fileName);
}

std::shared_ptr<engine::Texture2D> CaptureCarFrame::toReadableImage(
    const engine::RenderTexture& rTex) {
    auto image = std::make_shared<engine::Texture2D>(rTex.width(), rTex.height(), rTex.name());
    image->mipmaps = false;
    // A failed read-back gives null, which SaveTexture turns into false.
    return rTex.ReadPixels(*image) ? image : nullptr;
}

bool CaptureCarFrame::SaveTexture(const engine::RenderTexture& rt, const std::string& fileName) {
    std::shared_ptr<engine::Texture2D> image = toReadableImage(rt);
    if (!image) return false;
    std::filesystem::path path =
        std::filesystem::path(outputDir.empty() ? "." : outputDir) / (fileName + ".png");
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        engine::Log::Warning("capture: cannot make folder ", path.parent_path().string(), ": ",
                             ec.message());
        return false;
    }
    if (!engine::ImageFile::WritePng(*image, path.string())) return false;
    engine::Log::Info("capture: wrote ", path.string());
    return true;
}

void CaptureCarFrame::DeclareRefs(engine::RefList& refs) {
    refs(camera, garageController);
}

}  // namespace game
