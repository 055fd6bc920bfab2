#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <glm/glm.hpp>

namespace engine {
class Camera;
class Material;
class RenderTexture;
class Texture2D;
}  // namespace engine

namespace game {

class GarageController;

/// A developer tool that draws pictures for the game's lists: Space photographs every car of
/// the garage in turn, A photographs the view as the next level picture. Scenes add it only
/// when a picture folder was given on the command line, so a player's keys never write files.
class CaptureCarFrame : public engine::Component {
public:
    /// The picture folder from the command line; empty (the default) means no picture tool.
    static inline std::string captureDir;

    std::shared_ptr<engine::Texture2D> baseTexture;  ///< not used
    /// Renders into `renderTexture`; its node is switched off so it draws only on Capture.
    engine::Ref<engine::Camera> camera;
    engine::Ref<GarageController> garageController;
    std::shared_ptr<engine::RenderTexture> renderTexture;
    /// The output picture's size.
    std::shared_ptr<engine::RenderTexture> finalTexture;
    std::shared_ptr<engine::Material> blitMaterial;  ///< not used
    /// Number of the next level picture.
    int trackID = 1;
    /// Level pictures are named this followed by trackID.
    std::string trackPrefix = "Track_";
    /// Where the files go: car pictures under "cars/", level pictures under "levels/".
    std::string outputDir = captureDir;

    /// Renders one picture and writes it to outputDir / `fileName` ".png" (fileName may hold
    /// a sub-folder); false, logged, when nothing could be drawn or written.
    bool Capture(const std::string& fileName);
    bool SaveTexture(const engine::RenderTexture& rt, const std::string& fileName);
    /// The texture's pixels, 8-bit RGBA; null without a GPU.
    std::shared_ptr<engine::Texture2D> toReadableImage(const engine::RenderTexture& rTex);
    /// 1.5 times `s`, rounded down to a multiple of 4.
    static int GetTextureSize(int s);

    /// A tool photographing the whole scene from `eye` towards `lookAt` into a `width` x
    /// `height` picture: the level pictures, with trackID the level's number.
    static CaptureCarFrame* CreateViewCapture(const glm::vec3& eye, const glm::vec3& lookAt,
                                              int width, int height, const std::string& prefix,
                                              int trackID);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    engine::Routine Sweep();
};

}  // namespace game
