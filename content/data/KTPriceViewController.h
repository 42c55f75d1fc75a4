#pragma once

#include "content/data/KTQuotePages.h"

namespace kit {
class Button;
}

// Quotes by market kind: a quote list each for "期货", "股票" and "贵金属".
class KTPriceViewController : public KTQuotePages {
    Q_OBJECT
public:
    explicit KTPriceViewController(QObject* parent = nullptr);

    // Nothing to open on this screen.
    void btnClick(kit::Button*) {}

protected:
    void viewDidLoad() override;
};
