#pragma once

#include "content/home/KTHomeBaseController.h"

// The hot list: the recommended rooms under the banner strip, in one page.
class KTHotController : public KTHomeBaseController {
    Q_OBJECT
public:
    explicit KTHotController(QObject* parent = nullptr);
};
