/*
 * Finds a card by linear scan and returns a copy, independent of the collection.
 */
#include "meta/ProfileView.h"

namespace Quildor::Arena {

std::optional<CardView> ProfileView::Card(std::string_view cardId) const {
    for (const CardView& card : cards) {
        if (card.id == cardId) return card;
    }
    return std::nullopt;
}

} // namespace Quildor::Arena
