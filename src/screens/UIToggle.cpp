/*
 * Finds a toggle's two images under a holder and keeps them opposite, skipping a missing holder or
 * image.
 */
#include "screens/UIToggle.h"

namespace screens {

UIToggle::UIToggle(engine::Widget* holder) {
    if (holder) {
        ImageOn = holder->Find("ImageOn");
        ImageOff = holder->Find("ImageOff");
    }
    UpdateState();
}

void UIToggle::UpdateState() {
    if (ImageOn) ImageOn->SetActive(isOn);
    if (ImageOff) ImageOff->SetActive(!isOn);
}

}  // namespace screens
