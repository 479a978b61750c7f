#include "core/widget/kit_words.h"

namespace zz::ui {

KitWords kitWords(AppLocale locale) {
    using enum AppLocale;
    // clang-format off
    switch (locale) {
    case en: break;
    case ar: return {"حسنًا", "إلغاء", "رجوع", "القائمة", "المزيد", "إظهار كلمة المرور", "إخفاء كلمة المرور"};
    case bn: return {"ঠিক আছে", "বাতিল", "ফিরে যান", "মেনু", "আরও", "পাসওয়ার্ড দেখান", "পাসওয়ার্ড লুকান"};
    case de: return {"OK", "Abbrechen", "Zurück", "Menü", "Mehr", "Passwort anzeigen", "Passwort ausblenden"};
    case es: return {"Aceptar", "Cancelar", "Atrás", "Menú", "Más", "Mostrar contraseña", "Ocultar contraseña"};
    case fa: return {"تأیید", "لغو", "بازگشت", "منو", "بیشتر", "نمایش گذرواژه", "پنهان کردن گذرواژه"};
    case fr: return {"OK", "Annuler", "Retour", "Menu", "Plus", "Afficher le mot de passe", "Masquer le mot de passe"};
    case hi: return {"ठीक है", "रद्द करें", "वापस", "मेन्यू", "ज़्यादा", "पासवर्ड दिखाएँ", "पासवर्ड छिपाएँ"};
    case id: return {"Oke", "Batal", "Kembali", "Menu", "Lainnya", "Tampilkan sandi", "Sembunyikan sandi"};
    case it: return {"OK", "Annulla", "Indietro", "Menu", "Altro", "Mostra password", "Nascondi password"};
    case ja: return {"OK", "キャンセル", "戻る", "メニュー", "その他", "パスワードを表示", "パスワードを隠す"};
    case ko: return {"확인", "취소", "뒤로", "메뉴", "더보기", "비밀번호 표시", "비밀번호 숨기기"};
    case nl: return {"OK", "Annuleren", "Terug", "Menu", "Meer", "Wachtwoord tonen", "Wachtwoord verbergen"};
    case pl: return {"OK", "Anuluj", "Wstecz", "Menu", "Więcej", "Pokaż hasło", "Ukryj hasło"};
    case pt: return {"OK", "Cancelar", "Voltar", "Menu", "Mais", "Mostrar senha", "Ocultar senha"};
    case ru: return {"ОК", "Отмена", "Назад", "Меню", "Ещё", "Показать пароль", "Скрыть пароль"};
    case th: return {"ตกลง", "ยกเลิก", "กลับ", "เมนู", "เพิ่มเติม", "แสดงรหัสผ่าน", "ซ่อนรหัสผ่าน"};
    case tr: return {"Tamam", "İptal", "Geri", "Menü", "Diğer", "Şifreyi göster", "Şifreyi gizle"};
    case uk: return {"OK", "Скасувати", "Назад", "Меню", "Більше", "Показати пароль", "Сховати пароль"};
    case ur: return {"ٹھیک ہے", "منسوخ کریں", "واپس", "مینیو", "مزید", "پاس ورڈ دکھائیں", "پاس ورڈ چھپائیں"};
    case vi: return {"OK", "Hủy", "Quay lại", "Trình đơn", "Thêm", "Hiện mật khẩu", "Ẩn mật khẩu"};
    case zh: return {"确定", "取消", "返回", "菜单", "更多", "显示密码", "隐藏密码"};
    }
    // clang-format on
    return {"OK", "Cancel", "Back", "Menu", "More", "Show password", "Hide password"};
}

} // namespace zz::ui
