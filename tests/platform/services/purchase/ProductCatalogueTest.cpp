/*
 * Exercises the product catalogue on two levels: Parse turns a JSON document into titles and
 * prices found by identifier, and Check compares the products named in config.json with the
 * listings in products.json. Both report problems as texts in a list the caller passes in, and an
 * empty list means success. The Check tests write small documents into a folder of their own,
 * while the last test reads the game's real assets.
 */
#include "platform/services/purchase/ProductCatalogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/content/Content.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(ProductCatalogue, ListsEachProductsTitleAndPrice) {
  std::vector<std::string> errors;
  const ProductCatalogue catalogue = ProductCatalogue::Parse(
      json::parse(R"({"pack.a": {"title": "Pouch", "price": "$0.99"}, "pack.b": {"title": "Bag", "price": "1,99 €"}})"),
      "products.json", errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_NE(catalogue.Find("pack.b"), nullptr);
  EXPECT_EQ(catalogue.Find("pack.b")->title, "Bag");
  // Prices are plain text and come back exactly as written, with their own decimal comma and
  // currency sign; nothing turns them into numbers.
  EXPECT_EQ(catalogue.Find("pack.b")->price, "1,99 €");
  EXPECT_EQ(catalogue.Find("pack.c"), nullptr);
  EXPECT_EQ(catalogue.Find("pack.a."), nullptr);  // identifiers are matched exactly
}

TEST(ProductCatalogue, BadContentIsNamedAndListsNothing) {
  struct Case {
    const char* doc;
    const char* error;
  };
  const Case cases[] = {
      {R"(["pack.a"])", "products.json: must be an object of product identifiers"},
      {R"({"pack.a": "$0.99"})", "products.json: \"pack.a\": must be an object with \"title\" and \"price\""},
      {R"({"pack.a": {"title": "Pouch"}})", "products.json: \"pack.a\": no \"price\""},
      {R"({"pack.a": {"title": "", "price": "$1"}})", "products.json: \"pack.a\": \"title\" must be a non-empty text"},
      {R"({"pack.a": {"title": "Pouch", "price": 0.99}})", "products.json: \"pack.a\": \"price\" must be a non-empty text"},
      {R"({"pack.a": {"title": "Pouch", "price": "$1", "cost": 1}})", "products.json: \"pack.a\": unknown field \"cost\""},
      {R"({"": {"title": "Pouch", "price": "$1"}})", "products.json: a product without an identifier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    std::vector<std::string> errors;
    const ProductCatalogue catalogue =
        ProductCatalogue::Parse(json::parse(c.doc), "products.json", errors);
    // Comparing with a list of exactly one text checks the wording and also that one mistake
    // brings no follow-up errors. A price given as the number 0.99, for example, must be reported
    // once, as not being a text.
    EXPECT_EQ(errors, std::vector<std::string>{c.error});
    EXPECT_EQ(catalogue.Find("pack.a"), nullptr);  // even the good parts of a broken file
  }
}

class ProductCatalogueCheck : public ::testing::Test {
 protected:
  // Write opens its files with ofstream, which creates no folders, so the folder has to exist
  // first.
  void SetUp() override { fs::create_directories(folder_); }
  void TearDown() override { fs::remove_all(folder_); }
  // The temporary stream closes at the end of the statement, so the text is on disk before Check
  // reads it. Writing the same name again replaces the old content.
  void Write(const char* name, const char* text) { std::ofstream(folder_ / name) << text; }
  std::vector<std::string> Check() {
    std::vector<std::string> errors;
    // The second argument is only the name that appears in the messages; the files themselves are
    // read from folder_.
    ProductCatalogue::Check(folder_, "assets/products.json", errors);
    return errors;
  }

  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path folder_ = fs::temp_directory_path() / ("catalogue-" + std::to_string(::getpid()));
};

TEST_F(ProductCatalogueCheck, EveryConfiguredProductNeedsAListing) {
  Write("config.json", R"({"products": {"PRODUCT_A": "pack.a", "PRODUCT_B": "pack.b"}})");
  // No products.json has been written yet, so both configured products are reported. Each later
  // write adds one listing and removes one error: two, then one, then none.
  EXPECT_EQ(Check(), (std::vector<std::string>{
                         "assets/products.json: no listing for \"pack.a\" (config.json products.PRODUCT_A)",
                         "assets/products.json: no listing for \"pack.b\" (config.json products.PRODUCT_B)"}));
  Write("products.json", R"({"pack.a": {"title": "Pouch", "price": "$1"}})");
  EXPECT_EQ(Check(), (std::vector<std::string>{
                         "assets/products.json: no listing for \"pack.b\" (config.json products.PRODUCT_B)"}));
  Write("products.json", R"({"pack.a": {"title": "Pouch", "price": "$1"}, "pack.b": {"title": "Bag", "price": "$2"}})");
  EXPECT_TRUE(Check().empty());
}

TEST_F(ProductCatalogueCheck, TheContentCheckerRefusesABrokenCatalogue) {
  Write("config.json", R"({"products": {"PRODUCT_A": "pack.a"}})");
  // The comma after the last entry makes this invalid JSON, although the listing for pack.a looks
  // complete.
  Write("products.json", R"({"pack.a": {"title": "Pouch", "price": "$1"},})");
  const std::vector<std::string> errors = CheckAllContent(folder_.string());
  // Only errors that mention products.json are counted, since this check covers all content and
  // the folder holds just two files.
  const auto named = std::count_if(errors.begin(), errors.end(),
                                   [](const std::string& e) { return e.find("products.json") != std::string::npos; });
  EXPECT_EQ(named, 1) << "one error for the bad JSON, none for the products it leaves unlisted";
}

TEST(ProductCatalogue, TheGamesOwnCatalogueListsEveryConfiguredPack) {
  std::vector<std::string> errors;
  ProductCatalogue::Check(DefaultAssetsDir(), "products.json", errors);
  // ADD_FAILURE does not stop the test, so one run names every pack that lacks a listing.
  for (const std::string& e : errors) ADD_FAILURE() << e;
}

}  // namespace
}  // namespace qv
