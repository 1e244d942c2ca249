#include "routes/cashier/settlement/handler/order_common_handler.h"

#include "framework/translations.h"
#include "routes/cashier/common/handler/goods_common_handler.h"

QString OrderCommonHandler::getPayWay(std::optional<int64_t> payWay, std::optional<int64_t> paySoft,
                                      bool isOrderSettle)
{
    const char* key = nullptr;
    switch (payWay.value_or(-1)) {
    case 1: key = "str_xianjinzhifu"; break;
    case 2:
        if (!paySoft) key = isOrderSettle ? "str_shoujizhifu" : "str_sjzfgr";
        else if (*paySoft == 0) key = "str_sjzfwx";
        else if (*paySoft == 1) key = "str_sjzfzfb";
        else key = "str_shoujizhifu";
        break;
    case 3: key = "str_chuzhizhifu"; break;
    case 4: key = "str_shuakazhifu"; break;
    case 5: key = "str_qiandanzhifu"; break;
    case 9: key = "str_slzfwx"; break;
    case 12: key = "str_slzfzfb"; break;
    default: return QString();
    }
    return trKey(QLatin1String(key));
}

RefundDetailsEntity OrderInfoConvert::convertGoodsBean2RefundDetailsEntity(const GoodsBean& line)
{
    const bool noCode = line.isNoCode.value_or(false);
    RefundDetailsEntity entity;
    entity.unit = line.unit;
    entity.refundCount = line.number;
    entity.buyingPrice = line.buyPrice;
    entity.totalPrice = line.originalSellPrice;
    entity.price = line.sellPrice;
    entity.name = line.name;
    entity.specification = line.spec;
    entity.commodityId = noCode ? std::optional<int64_t>(0) : line.id;
    entity.refundPrice = line.refundPrice;
    entity.type = line.type;
    entity.barcode = noCode ? std::optional<std::string>(std::string()) : line.barcode;
    entity.picPath = line.resUrl;
    entity.discountPrice = line.memberPrice ? line.memberPrice : line.originalSellPrice;
    entity.fold = line.memberDiscount;
    entity.commodityType = line.commodityExtraType;
    entity.sunId = GoodsCommonHandler::generationRelationJsonString(line);
    entity.note = line.remark;
    entity.tastes = GoodsCommonHandler::getTasteIds(line.tastes);
    entity.commission = line.commission;
    entity.style = line.style;
    entity.addMaterialId = line.addMaterialId;
    entity.discountType = line.goodsDiscountType;
    entity.poolDeductionRate = line.poolDeductionRate;
    entity.sumPrice = line.sumPrice;
    return entity;
}
