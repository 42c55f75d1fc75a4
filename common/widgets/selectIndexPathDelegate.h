#pragma once

// Hears the row tapped in a popover menu (XTPopView), on the main thread.
class selectIndexPathDelegate {
public:
    virtual ~selectIndexPathDelegate() = default;
    virtual void selectIndexPathRow(long index) = 0;
};
