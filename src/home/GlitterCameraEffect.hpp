#pragma once
// A camera image effect that adds glitter: a mask pass at reduced size, then a mix pass that
// reads the mask ("_GlitterMaskTex"). The renderer's named pixel passes stand for the shaders.
#include <memory>

#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

// A material made from a shader (a named pass) with its textures by name; never saved with the scene.
struct Material {
  std::string shader;
  std::string maskTexture;  // "_GlitterMaskTex"
  bool dontSave = true;
};

// The temporary render target of one frame.
struct RenderTarget {
  int width = 0, height = 0;
  bool singleChannel = false;
  bool depth = false;
  bool bilinear = true;
};

class GlitterCameraEffect : public Component {
  BG_COMPONENT(GlitterCameraEffect)
  int DownSample = 1;
  std::string GlitterPostprocessShader = "glitterMask";
  std::string MixGlittersPostprocessShader = "glitterMix";
  std::unique_ptr<Material> m_GlitterMaterial;
  std::unique_ptr<Material> m_MixMaterial;

  void start() override;
  void lateUpdate() override { renderImage(engine().screenWidth(), engine().screenHeight()); }
  void onDisable() override;
  // The post-process of a finished camera image of this size: returns the temporary target it
  // used (released again at once) and queues the two passes on the camera.
  RenderTarget renderImage(int width, int height);
  static void reflect(Reflect<GlitterCameraEffect>& r) {
    r.field("DownSample", &GlitterCameraEffect::DownSample).field("GlitterPostprocessShader", &GlitterCameraEffect::GlitterPostprocessShader)
        .field("MixGlittersPostprocessShader", &GlitterCameraEffect::MixGlittersPostprocessShader);
  }

 private:
  bool passSupported(const std::string& name) const;
  Material& glitterMaterial();
  Material& mixMaterial();
};

}  // namespace bg
