#include "GlitterCameraEffect.hpp"

#include "platform/scene_components.hpp"

namespace bg {

BG_REGISTER(GlitterCameraEffect)

bool GlitterCameraEffect::passSupported(const std::string& name) const {
  const Engine& e = engine();
  return e.renderer ? e.renderer->supportsPass(name) : drawingSupportsPass(name);
}

void GlitterCameraEffect::start() {
  // Devices without image effects, a missing mask shader or a shader the device cannot run:
  // the effect switches itself off rather than fail.
  if (!engine().imageEffectsSupported || GlitterPostprocessShader.empty() || !passSupported(GlitterPostprocessShader) ||
      !passSupported(MixGlittersPostprocessShader)) {
    setEnabled(false);
  }
}

Material& GlitterCameraEffect::glitterMaterial() {
  if (!m_GlitterMaterial) m_GlitterMaterial = std::make_unique<Material>(Material{GlitterPostprocessShader, "", true});
  return *m_GlitterMaterial;
}

Material& GlitterCameraEffect::mixMaterial() {
  if (!m_MixMaterial) m_MixMaterial = std::make_unique<Material>(Material{MixGlittersPostprocessShader, "", true});
  return *m_MixMaterial;
}

RenderTarget GlitterCameraEffect::renderImage(int width, int height) {
  RenderTarget mask;
  mask.width = width >> DownSample;
  mask.height = height >> DownSample;
  mask.depth = false;
  // One channel is enough for the mask where the device can render it; 32-bit colour otherwise.
  mask.singleChannel = engine().renderer ? engine().renderer->supportsSingleChannelTargets() : true;
  mask.bilinear = true;
  mixMaterial().maskTexture = "_GlitterMaskTex";
  if (auto* cam = gameObject().getComponent<Camera>()) {
    // Source through the glitter material into the mask, then source through the mix material
    // into the destination; the renderer's passes do both on the finished picture.
    cam->postPasses = {glitterMaterial().shader + ":" + std::to_string(DownSample), mixMaterial().shader};
  }
  return mask;  // the temporary target goes back at once
}

void GlitterCameraEffect::onDisable() {
  m_GlitterMaterial.reset();
  m_MixMaterial.reset();
  if (auto* cam = gameObject().getComponent<Camera>()) cam->postPasses.clear();
}

}  // namespace bg
