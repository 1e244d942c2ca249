/*
 * Finds the text for a key in a small built-in table and returns it in Chinese or English.
 */
#include "http/http_texts.h"

#include <QLocale>

#include <cstring>

namespace {

struct Text
{
    const char* key;
    const char* zh;
    const char* en;
};

// Until the language pack serves these keys.
constexpr Text kTexts[] = {
    {"str_wlycqshcs", "网络异常，请稍后重试！", "Network abnormality, please try again later!"},
    {"str_wlljcsqjcwl", "网络连接超时，请检查网络设置", "Network connection timeout, please check network settings"},
    {"str_fwqycqshcs", "服务器异常，请稍后重试！", "Server exception, please try again later!"},
    {"str_qqyqxqcxqr", "请求已被取消，请重新请求", "The request has been cancelled, please request again"},
    {"str_qxyzsb", "权限验证失败", "Permission verification failed"},
    {"str_wjbnwk", "文件不能为空", "The file cannot be empty"},
};

}  // namespace

QString httpText(const char* key)
{
    // The locale is asked on each call; every language but Chinese gets the English text.
    const bool chinese = QLocale().language() == QLocale::Chinese;
    for (const Text& text : kTexts)
        if (std::strcmp(text.key, key) == 0) return QString::fromUtf8(chinese ? text.zh : text.en);
    // An unknown key comes back as its own text, so a missing entry shows up instead of a blank.
    return QString::fromUtf8(key);
}
