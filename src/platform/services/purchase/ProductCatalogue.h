#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldRegistry.h"

namespace qv {

// What a store lists of a product: the title and the price as the shop shows them.
struct ProductListing {
  std::string title;
  std::string price;
};

// The local store's listings, assets/products.json: product identifier -> {"title", "price"},
// both non-empty texts. A file with any error lists nothing, so the shop never shows half a
// catalogue; --check-content reports every error.
class ProductCatalogue {
 public:
  // The assets folder's catalogue, read on first use; its errors are logged once.
  static const ProductCatalogue& Get();
  static ProductCatalogue Load(const std::filesystem::path& file, const std::string& shownName,
                               std::vector<std::string>& errors);
  static ProductCatalogue Parse(const json& doc, const std::string& shownName, std::vector<std::string>& errors);

  // Reads `assetsDir`/products.json and adds its errors, or, when it reads well, one error for each
  // product identifier of the folder's config.json ("products") that it does not list (a folder
  // without a catalogue lists none). The errors name the catalogue `shownName`.
  static void Check(const std::filesystem::path& assetsDir, const std::string& shownName,
                    std::vector<std::string>& errors);

  // Null when the catalogue does not list the product.
  const ProductListing* Find(std::string_view id) const;

 private:
  std::map<std::string, ProductListing, std::less<>> listings_;
};

}  // namespace qv
