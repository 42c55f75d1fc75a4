#pragma once

#include "content/home/KTHomeBaseController.h"

// The stocks channel's live rooms, page by page.
class KTStockController : public KTHomeBaseController {
    Q_OBJECT
public:
    explicit KTStockController(QObject* parent = nullptr);
};
