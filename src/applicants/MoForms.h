// The ten request forms; each is a description in its own file (MoAparteman.cpp ...).
#pragma once

#include "applicants/RequestForm.h"

namespace vrn {

// A source file includes either this header or the form's own one, since a class may be defined
// only once in a translation unit. A changed declaration has to be changed in both.
class TF_MoAparteman : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoAparteman(QWidget* parent = nullptr);
    // Static because the constructor passes it to RequestForm before this class's part of the
    // object exists.
    static const forms::FormDescription& description();
};

class TF_MoVila : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoVila(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

class TF_MoMaghaze : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoMaghaze(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

class TF_MoZamin : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoZamin(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

// Takes its layout from gardenDescription, as do the workshop, warehouse, greenhouse and livestock
// forms.
class TF_MoBagh : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoBagh(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

// The one user of the garden layout that passes an extra true, for the amenities.
class TF_MoKargah : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoKargah(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

class TF_MoAnbar : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoAnbar(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

class TF_MoGolkhane : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoGolkhane(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

class TF_MoDamdari : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoDamdari(QWidget* parent = nullptr);
    static const forms::FormDescription& description();
};

// Needs more than a description: it alone of the ten overrides virtual functions of RequestForm,
// so a change to their signatures in the base must be followed here.
class TF_MoSayer : public RequestForm
{
    Q_OBJECT
public:
    explicit TF_MoSayer(QWidget* parent = nullptr);
    static const forms::FormDescription& description();

protected:
    QString melkTypeForSave() const override;
    void fillExtra(const QSqlRecord& row) override;
};

} // namespace vrn
