#pragma once

namespace kit {
class Button;
}
class KTBuyCell;

// Hears a pack row's price button.
class KTBuyCellDelegate {
public:
    virtual ~KTBuyCellDelegate() = default;
    virtual void buyCellDidSelectButton(KTBuyCell*, kit::Button*) {}
};
