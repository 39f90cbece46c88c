/*
 * Checks reading XML into a document whose elements are picked by slash-separated paths. A
 * document is filled either by Parse from text or by Load from an address, and both must leave it
 * empty with an error message when the answer is not usable. Elements returned by Select can be
 * searched again with paths of their own. The load test serves its answers from a loopback server
 * inside the test.
 */
#include "platform/data/XmlDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/net/LoopbackServer.h"

namespace {

using platform::XmlDocument;
using platform::XmlElement;

constexpr std::string_view Balance = R"(<?xml version="1.0" encoding="utf-8"?>
<Balance>
  <!-- kinds may be mixed -->
  <wave id="0">
    <moneyMultiplier>1.5</moneyMultiplier>
    <zombies><zombie type="0" count="3"/><zombie type="2" count="1"/></zombies>
  </wave>
  <level id="0"><healthMultiplier>2</healthMultiplier></level>
  <note id="9">ignored</note>
  <wave id="1"><moneyMultiplier><![CDATA[0.25]]></moneyMultiplier></wave>
</Balance>)";

TEST(XmlDocumentTest, SelectsRecordsByPathInDocumentOrder) {
  XmlDocument document;
  ASSERT_TRUE(document.Parse(Balance)) << document.Error();
  EXPECT_TRUE(document.HasChildNodes());
  EXPECT_EQ(document.Root().Name(), "Balance");

  // The level and note records between the two waves are skipped, and the waves keep the order
  // they have in the text.
  const std::vector<XmlElement> waves = document.Select("Balance/wave");
  ASSERT_EQ(waves.size(), 2u);
  EXPECT_EQ(waves[0].Attribute("id"), "0");
  EXPECT_EQ(waves[1].Attribute("id"), "1");
  EXPECT_EQ(waves[0].ChildText("moneyMultiplier"), "1.5");
  EXPECT_EQ(waves[1].ChildText("moneyMultiplier"), "0.25");  // CDATA reads as text
  EXPECT_EQ(waves[0].ChildText("damageMultiplier"), std::nullopt);
  EXPECT_EQ(waves[0].Attribute("type"), std::nullopt);

  // A path given to an element starts at its children, so it names zombies and not wave.
  const std::vector<XmlElement> zombies = waves[0].Select("zombies/zombie");
  ASSERT_EQ(zombies.size(), 2u);
  EXPECT_EQ(zombies[1].Attribute("type"), "2");
  EXPECT_EQ(zombies[1].Attribute("count"), "1");
  EXPECT_TRUE(waves[1].Select("zombies/zombie").empty());

  EXPECT_EQ(document.Select("Balance/level").size(), 1u);
  EXPECT_TRUE(document.Select("Balance/plank").empty());
  EXPECT_TRUE(document.Select("wave").empty());  // paths start at the document
  EXPECT_FALSE(waves[0].Child("nothing"));
  // A default-built element stands for "not found". Looking into it gives another empty result, so
  // lookups can be chained without testing each step.
  EXPECT_FALSE(XmlElement().Child("zombies"));
  EXPECT_EQ(XmlElement().Attribute("id"), std::nullopt);
}

TEST(XmlDocumentTest, TextThatIsNotWellFormedLeavesAnEmptyDocument) {
  for (std::string_view text :
       {std::string_view(""), std::string_view("<Balance><wave id=\"0\">"),
        std::string_view("<html><body>Sign in to the network<br></body></html>"),
        std::string_view("{\"not\": \"xml\"}"), std::string_view("<a></b>")}) {
    SCOPED_TRACE(text);
    XmlDocument document;
    // The document is filled first, so a refused text has to clear the old records as well as
    // report failure.
    ASSERT_TRUE(document.Parse(Balance));
    EXPECT_FALSE(document.Parse(text));
    EXPECT_FALSE(document.Error().empty());
    EXPECT_FALSE(document.HasChildNodes());
    EXPECT_FALSE(document.Root());
    EXPECT_TRUE(document.Select("Balance/wave").empty());
  }
}

TEST(XmlDocumentTest, LoadsFromAnAddressOnlyAWellFormedAnswer) {
  // Proxy settings in the environment could send the request for the loopback server elsewhere.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
  skorrin_test::LoopbackServer server([](skorrin_test::Connection& connection) {
    const std::string request = connection.ReadRequest();
    // The space after the path is part of the match, so a longer path such as /balance2 would not
    // get this answer.
    if (request.starts_with("GET /balance "))
      connection.Send(skorrin_test::HttpResponse("200 OK", std::string(Balance)));
    else if (request.starts_with("GET /portal "))
      connection.Send(skorrin_test::HttpResponse("200 OK", "<html><body>sign in<p></body>"));
    else
      connection.Send(skorrin_test::HttpResponse("500 Internal Server Error", "<Balance/>"));
  });
  ASSERT_TRUE(server.Listening());

  XmlDocument document;
  ASSERT_TRUE(document.Load(server.Url("/balance"))) << document.Error();
  EXPECT_EQ(document.Select("Balance/wave").size(), 2u);

  // /portal answers 200 with markup that is not well formed. /broken falls through to the 500
  // answer, whose body is well-formed XML, so there the status alone must cause the refusal. The
  // records from /balance must be gone after the first failure.
  for (const char* path : {"/portal", "/broken"}) {
    EXPECT_FALSE(document.Load(server.Url(path))) << path;
    EXPECT_FALSE(document.HasChildNodes()) << path;
    EXPECT_FALSE(document.Error().empty()) << path;
  }
  EXPECT_FALSE(document.Load("file:///etc/hostname"));
  EXPECT_FALSE(document.HasChildNodes());
}

}  // namespace
