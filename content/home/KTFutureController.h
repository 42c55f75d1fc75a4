#pragma once

#include "content/home/KTHomeBaseController.h"

// The futures channel's live rooms, page by page.
class KTFutureController : public KTHomeBaseController {
    Q_OBJECT
public:
    explicit KTFutureController(QObject* parent = nullptr);
};
