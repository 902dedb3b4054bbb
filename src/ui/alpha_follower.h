#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/registry_access.h"

namespace legion {

class Image;
class TextLabel;

// Keeps a caption as opaque as the image it is written on, and hidden while that image is
// switched off: banners and badges fade their image, and the words on them go with it.
class AlphaFollower : public Component {
public:
    Ref<Image> image;
    float alpha = 1.0f;  // the caption's own opacity when the image is opaque

protected:
    void OnLateFrame() override;

private:
    LEGION_REGISTRY_ACCESS(AlphaFollower);
};

}  // namespace legion
