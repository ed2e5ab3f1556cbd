// The UI toolkit's registration: its components, fonts and their loader, the pointer
// handling and focus navigation subsystems.
#include "engine/registration.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace zen {

void RegisterUiTypes() {
  RegisterTypes<Canvas, Graphic, Image, RawImage, RectMask>();
  RegisterTypes<RectOffset, LayoutElement, LayoutGroup, HorizontalOrVerticalLayoutGroup, HorizontalLayoutGroup,
                VerticalLayoutGroup, ContentSizeFitter>();
  RegisterTypes<RectTransform, ScrollRect, Selectable, Button, Toggle, ToggleGroup, Slider, Font, Text>();
  RegisterFontLoader();
  RegisterUiSubsystem();
  RegisterUiNavigationSubsystem();
}

}  // namespace zen
