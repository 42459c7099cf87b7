/*
 * Writes the index sequence for a numbered order into a caller's fixed-size list. buildOrder
 * clears the list, limits n, then combines the helpers, which only append; several kinds are two
 * runs joined together. Callers can loop the result, so some kinds leave out end items that would
 * otherwise sound twice in a row.
 */
#include "sequencer/arp/ArpOrder.h"

namespace ArpAdv
{
    namespace
    {
        void up (int from, int to, OrderList& out) noexcept
        {
            // Adds nothing when from is above to; the short cases in buildOrder rely on this, as
            // does down with the reverse condition.
            for (int k = from; k <= to; ++k)
                out.add (k);
        }

        void down (int from, int to, OrderList& out) noexcept
        {
            for (int k = from; k >= to; --k)
                out.add (k);
        }

        void converge (int n, OrderList& out) noexcept
        {
            for (int lo = 0, hi = n - 1; lo <= hi; ++lo, --hi)
            {
                out.add (lo);
                // With an odd n the two ends meet in the middle, which must be added once: n = 5
                // gives 0 4 1 3 2.
                if (hi != lo)
                    out.add (hi);
            }
        }

        void diverge (int n, OrderList& out) noexcept
        {
            // Needs n from 1 to maxHeldNotes, which buildOrder ensures. Item 0 comes first, then
            // the rest outwards from n / 2, upper side before lower: n = 5 gives 0 2 3 1 4. The
            // flags stop the middle being added twice at k = 0.
            std::array<bool, maxHeldNotes> taken {};
            out.add (0);
            taken[0] = true;

            const auto m = n / 2;
            for (int k = 0; k <= n; ++k)
            {
                for (const auto c : { m + k, m - k })
                {
                    if (c >= 1 && c <= n - 1 && ! taken[(size_t) c])
                    {
                        taken[(size_t) c] = true;
                        out.add (c);
                    }
                }
            }
        }
    }

    void buildOrder (int kind, int n, OrderList& out) noexcept
    {
        out.clear();
        // This limit also keeps the list from overflowing: the longest kinds, 7 and 9, make 4n - 8
        // entries, 248 of 256 at n = 64.
        n = std::min (n, maxHeldNotes);
        if (n <= 0)
            return;

        const auto i = n - 1;
        switch (kind)
        {
            case 0: up (0, i, out); break;
            case 1: down (i, 0, out); break;
            // The way back skips both ends, so n = 4 gives 0 1 2 3 2 1. Kinds 4 and 5 keep them
            // and give 2n entries.
            case 2: up (0, i, out); down (i - 1, 1, out); break;
            case 3: down (i, 0, out); up (1, i - 1, out); break;
            case 4: up (0, i, out); down (i, 0, out); break;
            case 5: down (i, 0, out); up (0, i, out); break;
            case 6:
            case 7:
                // The loops below are empty for a single item, so without this case the list would
                // be empty.
                if (n == 1)
                {
                    out.add (0);
                    break;
                }
                // Alternates the lowest item with the others: n = 4 gives 0 1 0 2 0 3, and kind 7
                // adds 0 2 for the way back.
                for (int k = 1; k <= i; ++k) { out.add (0); out.add (k); }
                if (kind == 7)
                    for (int k = i - 1; k >= 2; --k) { out.add (0); out.add (k); }
                break;
            case 8:
            case 9:
                if (n == 1)
                {
                    out.add (0);
                    break;
                }
                // The mirror image, returning to the top item: n = 4 gives 0 3 1 3 2 3, and kind 9
                // adds 1 3.
                for (int k = 0; k <= i - 1; ++k) { out.add (k); out.add (i); }
                if (kind == 9)
                    for (int k = i - 2; k >= 1; --k) { out.add (k); out.add (i); }
                break;
            case 10: converge (n, out); break;
            case 11: diverge (n, out); break;
            case 12: converge (n, out); diverge (n, out); break;
            default: up (0, i, out); break;
        }
    }

    OrderList buildOrder (int kind, int n) noexcept
    {
        OrderList out;
        buildOrder (kind, n, out);
        return out;
    }
}
