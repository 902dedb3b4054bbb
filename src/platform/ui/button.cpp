#include "platform/ui/button.h"

#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(Button) {
    type.Field("interactable", &Button::interactable);
    type.Field("onClick", &Button::onClick);
}

void Button::Click() {
    const Ref<Button> self(this);
    OnClicked.Invoke();
    // A listener may have destroyed the button outright.
    if (self) onClick.Invoke();
}

}  // namespace legion
