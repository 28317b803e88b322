/*
 * Reads product listings from JSON and checks them against the game's configuration. Load reads
 * the file and passes the document to Parse, which collects errors as texts and returns an empty
 * catalogue if it added one. Get keeps one catalogue for the running game and logs its errors,
 * while Check loads another from a given folder and gives its errors to the caller.
 */
#include "platform/services/purchase/ProductCatalogue.h"

#include "platform/content/AssetsFolder.h"
#include "platform/content/JsonFile.h"
#include "platform/core/Log.h"

namespace qv {
namespace {

// A non-empty text at `key` of `entry`, else an error naming it.
std::string TextAt(const json& entry, const char* key, const std::string& where, std::vector<std::string>& errors) {
  const auto it = entry.find(key);
  if (it == entry.end()) {
    errors.push_back(where + ": no \"" + key + "\"");
  } else if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
    errors.push_back(where + ": \"" + key + "\" must be a non-empty text");
  } else {
    return it->get<std::string>();
  }
  // The empty text is only a placeholder: an error has been added by now, and Parse drops the
  // whole catalogue for it.
  return {};
}

}  // namespace

const ProductCatalogue& ProductCatalogue::Get() {
  // A function-local static is initialised once, so the file is read and its errors logged on the
  // first call only.
  static const ProductCatalogue catalogue = [] {
    std::vector<std::string> errors;
    ProductCatalogue read =
        Load(std::filesystem::path(DefaultAssetsDir()) / "products.json", "products.json", errors);
    for (const auto& e : errors) Log::Write("Store: " + e);
    return read;
  }();
  return catalogue;
}

ProductCatalogue ProductCatalogue::Load(const std::filesystem::path& file, const std::string& shownName,
                                        std::vector<std::string>& errors) {
  const std::optional<json> doc = ReadJsonFile(file, shownName, errors);
  // An unreadable file gives an empty catalogue, in which Find returns null for any identifier.
  return doc ? Parse(*doc, shownName, errors) : ProductCatalogue{};
}

ProductCatalogue ProductCatalogue::Parse(const json& doc, const std::string& shownName,
                                         std::vector<std::string>& errors) {
  if (!doc.is_object()) {
    errors.push_back(shownName + ": must be an object of product identifiers");
    return {};
  }
  // The caller's list may already hold errors from elsewhere, so only growth counts: 2 before and
  // 3 after means this document is at fault, while 2 and 2 means it is good.
  const size_t before = errors.size();
  ProductCatalogue read;
  for (const auto& [id, entry] : doc.items()) {
    const std::string where = shownName + ": \"" + id + "\"";
    // No continue here, so the entry's fields are still checked and all its errors appear in one
    // run.
    if (id.empty()) errors.push_back(shownName + ": a product without an identifier");
    if (!entry.is_object()) {
      errors.push_back(where + ": must be an object with \"title\" and \"price\"");
      continue;
    }
    for (const auto& [key, value] : entry.items()) {
      // An unknown field is an error like the others, so a misspelt key empties the catalogue too.
      if (key != "title" && key != "price") errors.push_back(where + ": unknown field \"" + key + "\"");
    }
    // Braces evaluate left to right, so a title error comes before a price error. A half-filled
    // listing may be stored here, but the last line then discards it.
    read.listings_[id] = {TextAt(entry, "title", where, errors), TextAt(entry, "price", where, errors)};
  }
  return errors.size() == before ? read : ProductCatalogue{};
}

void ProductCatalogue::Check(const std::filesystem::path& assetsDir, const std::string& shownName,
                             std::vector<std::string>& errors) {
  // A folder without a catalogue lists nothing; that is a fault only for the products it sells.
  const size_t before = errors.size();
  std::error_code ec;
  // The error code overload does not throw; if the file cannot be examined it counts as absent.
  const ProductCatalogue catalogue = std::filesystem::exists(assetsDir / "products.json", ec)
                                         ? Load(assetsDir / "products.json", shownName, errors)
                                         : ProductCatalogue{};
  if (errors.size() != before) return;  // a broken catalogue: no use naming each product as well
  std::vector<std::string> configErrors;  // the configuration's own faults are reported with it
  const std::optional<json> config = ReadJsonFile(assetsDir / "config.json", "config.json", configErrors);
  // Each test guards the next lookup. Without a readable "products" object there is nothing to
  // compare, so no error is added.
  if (!config || !config->is_object() || !config->contains("products") || !(*config)["products"].is_object()) return;
  for (const auto& [field, id] : (*config)["products"].items()) {
    // With "coins": "coins_100" in the configuration and no such listing, the error names
    // "coins_100" and products.coins.
    if (id.is_string() && !catalogue.Find(id.get<std::string>()))
      errors.push_back(shownName + ": no listing for \"" + id.get<std::string>() + "\" (config.json products." +
                       field + ")");
  }
}

// The map's std::less<> lets a string_view be looked up without building a string. The pointer is
// valid as long as this catalogue is.
const ProductListing* ProductCatalogue::Find(std::string_view id) const {
  const auto it = listings_.find(id);
  return it == listings_.end() ? nullptr : &it->second;
}

}  // namespace qv
