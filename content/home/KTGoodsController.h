#pragma once

#include "content/home/KTHomeBaseController.h"

// The precious-metals channel's live rooms, page by page.
class KTGoodsController : public KTHomeBaseController {
    Q_OBJECT
public:
    explicit KTGoodsController(QObject* parent = nullptr);
};
