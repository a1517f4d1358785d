// What is taken for the address of a network line.
#include <gtest/gtest.h>

#include "platform/NetworkAddress.h"

using namespace Qt::StringLiterals;

namespace kalivor::platform {
namespace {

using Kind = NetworkAddress::Kind;

TEST(NetworkAddress, IsReadInItsForms) {
  const std::pair<QString, NetworkAddress> forms[] = {
      {u"socket://192.0.2.7:4001"_s, {Kind::Raw, u"192.0.2.7"_s, 4001}},
      {u"rfc2217://schaltschrank-3.werk.example:1"_s, {Kind::ComPort, u"schaltschrank-3.werk.example"_s, 1}},
      {u"socket://[2001:db8::7]:65535"_s, {Kind::Raw, u"2001:db8::7"_s, 65535}},
      {u"rfc2217://[fe80::1%eth0]:4001"_s, {Kind::ComPort, u"fe80::1%eth0"_s, 4001}},
      {u"SOCKET://Regler:4001"_s, {Kind::Raw, u"Regler"_s, 4001}},
  };
  for (const auto& [text, address] : forms) {
    const ParsedNetworkAddress parsed = ParseNetworkAddress(text);
    EXPECT_EQ(parsed.address, address) << text.toStdString();
    EXPECT_EQ(parsed.fault, u""_s) << text.toStdString();
    EXPECT_TRUE(IsNetworkAddress(text));
  }
}

TEST(NetworkAddress, WhatIsNoneIsSaid) {
  const std::pair<QString, QString> texts[] = {
      {u""_s, u"beginnt weder mit socket:// noch mit rfc2217://"_s},
      {u"/dev/ttyUSB0"_s, u"beginnt weder mit socket:// noch mit rfc2217://"_s},
      {u"telnet://regler:23"_s, u"beginnt weder mit socket:// noch mit rfc2217://"_s},
      {u"socket://"_s, u"nennt keinen Rechner"_s},
      {u"socket://:4001"_s, u"nennt keinen Rechner"_s},
      {u"socket://[]:4001"_s, u"nennt keinen Rechner"_s},
      {u"socket://regler"_s, u"nennt keinen Port von 1 bis 65535"_s},
      {u"socket://regler:"_s, u"nennt keinen Port von 1 bis 65535"_s},
      {u"socket://regler:0"_s, u"nennt keinen Port von 1 bis 65535"_s},
      {u"socket://regler:65536"_s, u"nennt keinen Port von 1 bis 65535"_s},
      {u"socket://regler:99999999999"_s, u"nennt keinen Port von 1 bis 65535"_s},
      {u"socket://regler:+401"_s, u"nennt keinen Port von 1 bis 65535"_s},
      {u"socket://regler: 401"_s, u"nennt keinen Port von 1 bis 65535"_s},
      {u"socket://regler:4001/"_s, u"nennt keinen Port von 1 bis 65535"_s},
      {u"socket://regler:4001/weg"_s, u"nennt keinen Port von 1 bis 65535"_s},
      {u"socket://[2001:db8::7]"_s, u"nennt keinen Port von 1 bis 65535"_s},
      {u"socket://[2001:db8::7]4001"_s, u"nennt keinen Port von 1 bis 65535"_s},
      {u"socket://[2001:db8::7:4001"_s, u"nennt einen Rechner, den es so nicht geben kann"_s},
      {u"socket://2001:db8::7:4001"_s, u"nennt eine IPv6-Adresse ohne eckige Klammern"_s},
      {u"socket://ich:geheim@regler:4001"_s, u"nennt einen Rechner, den es so nicht geben kann"_s},
      {u"socket://ich@regler:4001"_s, u"nennt einen Rechner, den es so nicht geben kann"_s},
      {u"socket://reg ler:4001"_s, u"nennt einen Rechner, den es so nicht geben kann"_s},
      {u"socket://müller:4001"_s, u"nennt einen Rechner, den es so nicht geben kann"_s},
      {u"socket://[regler]:4001"_s, u"nennt einen Rechner, den es so nicht geben kann"_s},
      {u"socket://"_s + QString(254, u'a') + u":4001"_s,
       u"nennt einen Rechner, den es so nicht geben kann"_s},
  };
  for (const auto& [text, reason] : texts) {
    const ParsedNetworkAddress parsed = ParseNetworkAddress(text);
    EXPECT_FALSE(parsed.address) << text.toStdString();
    EXPECT_EQ(parsed.fault, u"Die Netzadresse „"_s + text + u"“ "_s + reason +
                                u". Erwartet wird socket://RECHNER:PORT oder rfc2217://RECHNER:PORT."_s);
  }
}

TEST(NetworkAddress, OtherDevicesAreNotMeantAsOne) {
  for (const QString& device : {u""_s, u"COM3"_s, u"/dev/ttyS0"_s, u"socket:"_s, u"usb:0403:6001:A1:0"_s})
    EXPECT_FALSE(IsNetworkAddress(device)) << device.toStdString();
}

}  // namespace
}  // namespace kalivor::platform
