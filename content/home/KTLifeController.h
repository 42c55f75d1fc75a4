#pragma once

#include "content/home/KTHomeBaseController.h"

// The life channel's live rooms, page by page.
class KTLifeController : public KTHomeBaseController {
    Q_OBJECT
public:
    explicit KTLifeController(QObject* parent = nullptr);
};
