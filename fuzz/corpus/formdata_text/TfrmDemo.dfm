object frmDemo: TfrmDemo
  Left = 100
  Top = 80
  BorderStyle = bsSingle
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'Demo: alle Steuerelemente'
  ClientWidth = 400
  ClientHeight = 330
  Color = clBtnFace
  Font.Name = 'Arial'
  Font.Height = -11
  PopupMenu = pmDemo
  OnCreate = FormCreate
  OnClose = FormClose
  object pnTop: TPanel
    Align = alTop
    Height = 41
    BevelInner = bvLowered
    BevelOuter = bvRaised
    Caption = ''
    object lbTitle: TLabel
      Left = 8
      Top = 10
      Caption = 'Zentam'
      Font.Height = -16
      Font.Style = [fsBold, fsItalic]
      Font.Color = clNavy
    end
    object shLed: TShape
      Left = 330
      Top = 17
      Width = 16
      Height = 6
      Brush.Color = clGray
      Pen.Color = clBlack
    end
    object imgLogo: TImage
      Left = 360
      Top = 4
      Width = 32
      Height = 32
      Picture.ResourceName = 'DEMOLOGO'
      Stretch = True
    end
  end
  object pnBottom: TPanel
    Align = alBottom
    Height = 37
    BevelOuter = bvNone
    Caption = ''
    TabOrder = 1
    object lbStatus: TLabel
      Left = 8
      Top = 12
      Caption = 'Bereit'
    end
    object btnOk: TButton
      Left = 232
      Top = 6
      Width = 75
      Height = 25
      Caption = '&OK'
      Default = True
      ModalResult = mrOk
      TabOrder = 0
      OnClick = btnOkClick
    end
    object btnCancel: TButton
      Left = 316
      Top = 6
      Width = 75
      Height = 25
      Caption = '&Abbruch'
      Cancel = True
      ModalResult = mrCancel
      TabOrder = 1
    end
  end
  object pages: TPageControl
    Align = alClient
    ActivePage = tabControls
    TabOrder = 0
    OnChange = pagesChange
    object tabControls: TTabSheet
      Caption = 'Steuerelemente'
      object sbOne: TSpeedButton
        Left = 8
        Top = 8
        Width = 23
        Height = 22
        Caption = '1'
        GroupIndex = 1
        Down = True
        Flat = True
        OnClick = sbClick
      end
      object sbTwo: TSpeedButton
        Left = 32
        Top = 8
        Width = 23
        Height = 22
        Caption = '2'
        GroupIndex = 1
        Flat = True
        OnClick = sbClick
      end
      object sbThree: TSpeedButton
        Left = 56
        Top = 8
        Width = 23
        Height = 22
        Caption = '3'
        GroupIndex = 1
        Flat = True
        OnClick = sbClick
      end
      object bvLine: TBevel
        Left = 8
        Top = 128
        Width = 372
        Height = 9
        Shape = bsTopLine
      end
      object chkLed: TCheckBox
        Left = 96
        Top = 10
        Width = 120
        Height = 17
        Caption = ' &LED an'
        TabOrder = 0
        OnClick = chkLedClick
      end
      object grpColour: TGroupBox
        Left = 8
        Top = 40
        Width = 150
        Height = 80
        Caption = ' Farbe '
        TabOrder = 1
        object rbGreen: TRadioButton
          Left = 10
          Top = 20
          Width = 120
          Height = 17
          Caption = '&Gr'#252'n'
          Checked = True
          OnClick = rbColourClick
        end
        object rbRed: TRadioButton
          Left = 10
          Top = 44
          Width = 120
          Height = 17
          Caption = '&Rot'
          OnClick = rbColourClick
        end
      end
      object edRate: TEdit
        Left = 168
        Top = 48
        Width = 120
        Height = 21
        Text = '44100'
        TabOrder = 2
        OnChange = edRateChange
        OnExit = edRateExit
      end
      object boxRate: TComboBox
        Left = 168
        Top = 80
        Width = 120
        Height = 21
        Style = csDropDownList
        ItemIndex = 0
        Items.Strings = (
          '44100'
          '48000'
          '96000')
        TabOrder = 3
        OnChange = boxRateChange
      end
      object tckLevel: TTrackBar
        Left = 8
        Top = 140
        Width = 200
        Height = 30
        Max = 10
        Position = 3
        PageSize = 2
        TabOrder = 4
        OnChange = tckLevelChange
      end
      object barLevel: TProgressBar
        Left = 216
        Top = 146
        Width = 150
        Height = 16
        Max = 10
        Position = 3
      end
    end
    object tabStrips: TTabSheet
      Caption = 'Karten'
      object sbxStrips: TScrollBox
        Align = alClient
        HorzScrollBar.Increment = 135
        object pnStrip1: TPanel
          Left = 0
          Top = 0
          Width = 135
          Height = 120
          Caption = 'Karte #1'
        end
        object pnStrip2: TPanel
          Left = 135
          Top = 0
          Width = 135
          Height = 120
          Caption = 'Karte #2'
        end
        object pnStrip3: TPanel
          Left = 270
          Top = 0
          Width = 135
          Height = 120
          Caption = 'Karte #3'
        end
      end
    end
  end
  object tmrBlink: TTimer
    Enabled = False
    Interval = 500
    OnTimer = tmrBlinkTimer
  end
  object pmDemo: TPopupMenu
    object miReset: TMenuItem
      Caption = '&Zur'#252'cksetzen'
      OnClick = miResetClick
    end
    object miLine: TMenuItem
      Caption = '-'
    end
    object miBlink: TMenuItem
      Caption = '&Blinken'
      OnClick = miBlinkClick
    end
  end
end
