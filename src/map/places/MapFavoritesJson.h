#pragma once

#include <QString>

namespace quorvel {

class TLocationFavorite;
class TLocationFavorites;

// A favourite as the map page takes it: {"id": 1,"coord": {...},"radius": 25,"autoAssign": true,"name": "..."}
QString FavoriteToJson(const TLocationFavorite &favorite);
// The favourites with a valid position, as a JSON array for the map page.
QString FavoritesToJson(const TLocationFavorites &favorites);

}  // namespace quorvel
