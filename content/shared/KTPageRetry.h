#pragma once

// The paged lists (home rooms, courses, posts) raise their page counter
// before they ask for the next page. When that page does not arrive (the
// request fails or is refused) the counter goes back, so the next load-more
// asks for the same page again instead of skipping it for good. A list that
// has moved on meanwhile (a refresh set the counter back to 1, or a later
// page was asked for) is left as it is.
struct KTPageRetry {
    template <class Counter>
    static void pageFailed(Counter& counter, Counter page)
    {
        if (counter == page)
            counter = page - 1;
    }
};
