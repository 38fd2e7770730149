object dlgCfg: TdlgCfg
  Left = 240
  Top = 120
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Nuvrel Einstellungen'
  ClientHeight = 357
  ClientWidth = 443
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  Position = poScreenCenter
  Visible = False
  OnClose = FormClose
  OnShow = FormShow
  object PageControl1: TPageControl
    Left = 4
    Top = 4
    Width = 435
    Height = 318
    ActivePage = tabClockSrc
    TabOrder = 0
    object tabClockSrc: TTabSheet
      Caption = 'Clock'
      object lbSyncBus: TLabel
        Left = 8
        Top = 8
        Caption = 'SyncBus:'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
      end
      object chkMaster: TExtCheckBox
        Left = 24
        Top = 26
        Width = 130
        Height = 17
        TabOrder = 0
        OnClick = chkMasterClick
        Caption = 'Karte ist Master'
        CaptionEnglish = 'Card is Master'
        CaptionGerman = 'Karte ist Master'
      end
      object pnSyncBusClock: TPanel
        Left = 20
        Top = 45
        Width = 280
        Height = 52
        BevelOuter = bvNone
        Caption = ''
        TabOrder = 1
        object chkSyncBusClock_Clock1: TExtRadioButton
          Tag = 0
          Left = 4
          Top = 0
          Width = 200
          Height = 15
          Enabled = False
          TabOrder = 0
          OnClick = chkSyncBusClockClick
          Caption = 'Clock 1 auf SyncBus geben'
          CaptionEnglish = 'Clock 1 To SyncBus'
          CaptionGerman = 'Clock 1 auf SyncBus geben'
        end
        object chkSyncBusClock_Clock2: TExtRadioButton
          Tag = 1
          Left = 4
          Top = 18
          Width = 200
          Height = 15
          Enabled = False
          TabOrder = 1
          OnClick = chkSyncBusClockClick
          Caption = 'Clock 2 auf SyncBus geben'
          CaptionEnglish = 'Clock 2 To SyncBus'
          CaptionGerman = 'Clock 2 auf SyncBus geben'
        end
        object chkSyncBusClock_DINP: TExtRadioButton
          Tag = 2
          Left = 4
          Top = 36
          Width = 240
          Height = 15
          Enabled = False
          TabOrder = 2
          OnClick = chkSyncBusClockClick
          Caption = 'Digital Input Clock auf SyncBus geben'
          CaptionEnglish = 'Digital Input Clock To SyncBus'
          CaptionGerman = 'Digital Input Clock auf SyncBus geben'
        end
      end
      object Bevel1: TBevel
        Left = 8
        Top = 104
        Width = 411
        Height = 2
        Shape = bsTopLine
      end
      object lbClock1: TLabel
        Left = 8
        Top = 114
        Caption = 'Clock 1:'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
      end
      object lbRates1: TLabel
        Left = 70
        Top = 114
        Caption = '11.025, 22.050, 32, 44.1, 48, 96 kHz'
      end
      object lbPitch1: TExtLabel
        Left = 300
        Top = 114
        Caption = 'Pitchbar: Nein'
        CaptionEnglish = 'Pitchable: No'
        CaptionGerman = 'Pitchbar: Nein'
      end
      object lbDefault1: TLabel
        Left = 70
        Top = 139
        Caption = 'Default:'
        FocusControl = edDefaultRate1
      end
      object edDefaultRate1: TEdit
        Left = 120
        Top = 135
        Width = 70
        Height = 21
        TabOrder = 2
        Text = '44100'
        OnChange = edDefaultRateChange
        OnExit = edDefaultRateExit
      end
      object lbHz1: TLabel
        Left = 196
        Top = 139
        Caption = 'Hz'
      end
      object Bevel2: TBevel
        Left = 8
        Top = 166
        Width = 411
        Height = 2
        Shape = bsTopLine
      end
      object lbClock2: TLabel
        Left = 8
        Top = 176
        Caption = 'Clock 2:'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
      end
      object lbRates2: TExtLabel
        Left = 70
        Top = 176
        Caption = '29 kHz bis 105 kHz '
        CaptionEnglish = '29 kHz to 105 kHz '
        CaptionGerman = '29 kHz bis 105 kHz '
      end
      object lbPitch2: TExtLabel
        Left = 300
        Top = 176
        Caption = 'Pitchbar: Ja'
        CaptionEnglish = 'Pitchable: Yes'
        CaptionGerman = 'Pitchbar: Ja'
      end
      object chkSyncToAdat: TExtCheckBox
        Left = 70
        Top = 196
        Width = 120
        Height = 17
        TabOrder = 3
        OnClick = chkSyncToAdatClick
        Caption = 'Sync auf ADAT'
        CaptionEnglish = 'Sync to ADAT'
        CaptionGerman = 'Sync auf ADAT'
      end
      object lbDefault2: TLabel
        Left = 70
        Top = 224
        Caption = 'Default:'
        FocusControl = edDefaultRate2
      end
      object edDefaultRate2: TEdit
        Left = 120
        Top = 220
        Width = 70
        Height = 21
        TabOrder = 4
        Text = '44100'
        OnChange = edDefaultRateChange
        OnExit = edDefaultRateExit
      end
      object lbHz2: TLabel
        Left = 196
        Top = 224
        Caption = 'Hz'
      end
      object Bevel3: TBevel
        Left = 8
        Top = 250
        Width = 411
        Height = 2
        Shape = bsTopLine
      end
      object lbPreNote: TExtLabel
        Left = 8
        Top = 258
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
        Caption = 'Hinweis:'
        CaptionEnglish = 'Note:'
        CaptionGerman = 'Hinweis:'
      end
      object lbNote: TExtLabel
        Left = 70
        Top = 258
        Width = 349
        Height = 28
        AutoSize = False
        WordWrap = True
        Caption = 'W'#228'hrend einer Adat-Aufnahme ist Clock 2 automatisch auf Adat Input synchronisiert !'
        CaptionEnglish = 'During Adat recording Clock 2 is synchronized to the Adat input automatically !'
        CaptionGerman = 'W'#228'hrend einer Adat-Aufnahme ist Clock 2 automatisch auf Adat Input synchronisiert !'
      end
    end
    object tabDevices: TTabSheet
      Caption = 'Ger'#228'te'
      ImageIndex = 1
      object pnAnaPlay: TPanel
        Left = 2
        Top = 2
        Width = 210
        Height = 93
        BevelInner = bvRaised
        BevelOuter = bvLowered
        Caption = ''
        TabOrder = 0
        object lbAnaPlay: TExtLabel
          Left = 6
          Top = 4
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          ParentFont = False
          Caption = 'Analog Wiedergabe:'
          CaptionEnglish = 'Analog Playback:'
          CaptionGerman = 'Analog Wiedergabe:'
        end
        object lbAnaPlayClock: TExtLabel
          Left = 8
          Top = 21
          Caption = 'Clock von:'
          CaptionEnglish = 'Clock from:'
          CaptionGerman = 'Clock von:'
        end
        object pnAnaPlayClock: TPanel
          Left = 6
          Top = 35
          Width = 110
          Height = 56
          BevelOuter = bvNone
          Caption = ''
          TabOrder = 0
          object btnAnaOutClock1: TExtRadioButton
            Tag = 0
            Left = 2
            Top = 0
            Width = 106
            Height = 15
            TabOrder = 0
            OnClick = DeviceGroupClick
            Caption = 'Clock 1'
            CaptionEnglish = 'Clock 1'
            CaptionGerman = 'Clock 1'
          end
          object btnAnaOutClock2: TExtRadioButton
            Tag = 1
            Left = 2
            Top = 14
            Width = 106
            Height = 15
            TabOrder = 1
            OnClick = DeviceGroupClick
            Caption = 'Clock 2'
            CaptionEnglish = 'Clock 2'
            CaptionGerman = 'Clock 2'
          end
          object btnAnaOutDREC: TExtRadioButton
            Tag = 2
            Left = 2
            Top = 28
            Width = 106
            Height = 15
            TabOrder = 2
            OnClick = DeviceGroupClick
            Caption = 'Digital Input'
            CaptionEnglish = 'Digital Input'
            CaptionGerman = 'Digital Input'
          end
          object btnAnaOutSyncBus: TExtRadioButton
            Tag = 3
            Left = 2
            Top = 42
            Width = 106
            Height = 15
            TabOrder = 3
            OnClick = DeviceGroupClick
            Caption = 'SyncBus'
            CaptionEnglish = 'SyncBus'
            CaptionGerman = 'SyncBus'
          end
        end
        object lbAnaPlayStart: TLabel
          Left = 124
          Top = 21
          Caption = 'Start/Stop:'
        end
        object pnAnaPlayStart: TPanel
          Left = 122
          Top = 35
          Width = 84
          Height = 56
          BevelOuter = bvNone
          Caption = ''
          TabOrder = 1
          object chkAnaOut_Autonom: TExtRadioButton
            Left = 2
            Top = 0
            Width = 80
            Height = 15
            Checked = True
            TabOrder = 0
            OnClick = DeviceGroupClick
            Caption = 'Autonom'
            CaptionEnglish = 'Autonomous'
            CaptionGerman = 'Autonom'
          end
          object chkAnaOut_SyncBus: TExtRadioButton
            Left = 2
            Top = 14
            Width = 80
            Height = 15
            TabOrder = 1
            OnClick = DeviceGroupClick
            Caption = 'SyncBus'
            CaptionEnglish = 'SyncBus'
            CaptionGerman = 'SyncBus'
          end
        end
      end
      object pnAnaRec: TPanel
        Left = 215
        Top = 2
        Width = 210
        Height = 93
        BevelInner = bvRaised
        BevelOuter = bvLowered
        Caption = ''
        TabOrder = 1
        object lbAnaRec: TExtLabel
          Left = 6
          Top = 4
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          ParentFont = False
          Caption = 'Analog Aufnahme:'
          CaptionEnglish = 'Analog Record:'
          CaptionGerman = 'Analog Aufnahme:'
        end
        object lbAnaRecClock: TExtLabel
          Left = 8
          Top = 21
          Width = 112
          Height = 28
          AutoSize = False
          WordWrap = True
          Caption = 'Clock wie "Analog Wiedergabe"'
          CaptionEnglish = 'Clock like "Analog Playback"'
          CaptionGerman = 'Clock wie "Analog Wiedergabe"'
        end
        object lbAnaRecStart: TLabel
          Left = 124
          Top = 21
          Caption = 'Start/Stop:'
        end
        object pnAnaRecStart: TPanel
          Left = 122
          Top = 35
          Width = 84
          Height = 56
          BevelOuter = bvNone
          Caption = ''
          TabOrder = 0
          object chkAnaInp_Autonom: TExtRadioButton
            Left = 2
            Top = 0
            Width = 80
            Height = 15
            Checked = True
            TabOrder = 0
            OnClick = DeviceGroupClick
            Caption = 'Autonom'
            CaptionEnglish = 'Autonomous'
            CaptionGerman = 'Autonom'
          end
          object chkAnaInp_SyncBus: TExtRadioButton
            Left = 2
            Top = 14
            Width = 80
            Height = 15
            TabOrder = 1
            OnClick = DeviceGroupClick
            Caption = 'SyncBus'
            CaptionEnglish = 'SyncBus'
            CaptionGerman = 'SyncBus'
          end
        end
      end
      object pnDigPlay: TPanel
        Left = 2
        Top = 98
        Width = 210
        Height = 93
        BevelInner = bvRaised
        BevelOuter = bvLowered
        Caption = ''
        TabOrder = 2
        object lbDigPlay: TExtLabel
          Left = 6
          Top = 4
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          ParentFont = False
          Caption = 'Digital Wiedergabe:'
          CaptionEnglish = 'Digital Playback:'
          CaptionGerman = 'Digital Wiedergabe:'
        end
        object lbDigPlayClock: TExtLabel
          Left = 8
          Top = 21
          Caption = 'Clock von:'
          CaptionEnglish = 'Clock from:'
          CaptionGerman = 'Clock von:'
        end
        object pnDigPlayClock: TPanel
          Left = 6
          Top = 35
          Width = 110
          Height = 56
          BevelOuter = bvNone
          Caption = ''
          TabOrder = 0
          object btnDigOutClock1: TExtRadioButton
            Tag = 0
            Left = 2
            Top = 0
            Width = 106
            Height = 15
            TabOrder = 0
            OnClick = DeviceGroupClick
            Caption = 'Clock 1'
            CaptionEnglish = 'Clock 1'
            CaptionGerman = 'Clock 1'
          end
          object btnDigOutClock2: TExtRadioButton
            Tag = 1
            Left = 2
            Top = 14
            Width = 106
            Height = 15
            TabOrder = 1
            OnClick = DeviceGroupClick
            Caption = 'Clock 2'
            CaptionEnglish = 'Clock 2'
            CaptionGerman = 'Clock 2'
          end
          object btnDigOutDRec: TExtRadioButton
            Tag = 2
            Left = 2
            Top = 28
            Width = 106
            Height = 15
            TabOrder = 2
            OnClick = DeviceGroupClick
            Caption = 'Digital Input'
            CaptionEnglish = 'Digital Input'
            CaptionGerman = 'Digital Input'
          end
          object btnDigOutSyncBus: TExtRadioButton
            Tag = 3
            Left = 2
            Top = 42
            Width = 106
            Height = 15
            TabOrder = 3
            OnClick = DeviceGroupClick
            Caption = 'SyncBus'
            CaptionEnglish = 'SyncBus'
            CaptionGerman = 'SyncBus'
          end
        end
        object lbDigPlayStart: TLabel
          Left = 124
          Top = 21
          Caption = 'Start/Stop:'
        end
        object pnDigPlayStart: TPanel
          Left = 122
          Top = 35
          Width = 84
          Height = 56
          BevelOuter = bvNone
          Caption = ''
          TabOrder = 1
          object chkDigOut_Autonom: TExtRadioButton
            Left = 2
            Top = 0
            Width = 80
            Height = 15
            Checked = True
            TabOrder = 0
            OnClick = DeviceGroupClick
            Caption = 'Autonom'
            CaptionEnglish = 'Autonomous'
            CaptionGerman = 'Autonom'
          end
          object chkDigOut_SyncBus: TExtRadioButton
            Left = 2
            Top = 14
            Width = 80
            Height = 15
            TabOrder = 1
            OnClick = DeviceGroupClick
            Caption = 'SyncBus'
            CaptionEnglish = 'SyncBus'
            CaptionGerman = 'SyncBus'
          end
        end
      end
      object pnDigRec: TPanel
        Left = 215
        Top = 98
        Width = 210
        Height = 93
        BevelInner = bvRaised
        BevelOuter = bvLowered
        Caption = ''
        TabOrder = 3
        object lbDigRec: TExtLabel
          Left = 6
          Top = 4
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          ParentFont = False
          Caption = 'Digital Aufnahme:'
          CaptionEnglish = 'Digital Record:'
          CaptionGerman = 'Digital Aufnahme:'
        end
        object lbDigRecClock: TExtLabel
          Left = 8
          Top = 21
          Width = 112
          Height = 28
          AutoSize = False
          WordWrap = True
          Caption = 'Clock von Digital Input'
          CaptionEnglish = 'Clock from Digital Input'
          CaptionGerman = 'Clock von Digital Input'
        end
        object lbDigRecStart: TLabel
          Left = 124
          Top = 21
          Caption = 'Start/Stop:'
        end
        object pnDigRecStart: TPanel
          Left = 122
          Top = 35
          Width = 84
          Height = 56
          BevelOuter = bvNone
          Caption = ''
          TabOrder = 0
          object chkDigInp_Autonom: TExtRadioButton
            Left = 2
            Top = 0
            Width = 80
            Height = 15
            Checked = True
            TabOrder = 0
            OnClick = DeviceGroupClick
            Caption = 'Autonom'
            CaptionEnglish = 'Autonomous'
            CaptionGerman = 'Autonom'
          end
          object chkDigInp_SyncBus: TExtRadioButton
            Left = 2
            Top = 14
            Width = 80
            Height = 15
            TabOrder = 1
            OnClick = DeviceGroupClick
            Caption = 'SyncBus'
            CaptionEnglish = 'SyncBus'
            CaptionGerman = 'SyncBus'
          end
        end
      end
      object pnAdatPlay: TPanel
        Left = 2
        Top = 194
        Width = 210
        Height = 93
        BevelInner = bvRaised
        BevelOuter = bvLowered
        Caption = ''
        TabOrder = 4
        object lbAdatPlay: TExtLabel
          Left = 6
          Top = 4
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          ParentFont = False
          Caption = 'Adat Wiedergabe:'
          CaptionEnglish = 'Adat Playback:'
          CaptionGerman = 'Adat Wiedergabe:'
        end
        object lbAdatPlayClock: TExtLabel
          Left = 8
          Top = 21
          Caption = 'Clock von:'
          CaptionEnglish = 'Clock from:'
          CaptionGerman = 'Clock von:'
        end
        object pnAdatPlayClock: TPanel
          Left = 6
          Top = 35
          Width = 70
          Height = 56
          BevelOuter = bvNone
          Caption = ''
          TabOrder = 0
          object btnAdatOutClock1: TExtRadioButton
            Tag = 0
            Left = 2
            Top = 0
            Width = 66
            Height = 15
            TabOrder = 0
            OnClick = DeviceGroupClick
            Caption = 'Clock 1'
            CaptionEnglish = 'Clock 1'
            CaptionGerman = 'Clock 1'
          end
          object btnAdatOutClock2: TExtRadioButton
            Tag = 1
            Left = 2
            Top = 14
            Width = 66
            Height = 15
            TabOrder = 1
            OnClick = DeviceGroupClick
            Caption = 'Clock 2'
            CaptionEnglish = 'Clock 2'
            CaptionGerman = 'Clock 2'
          end
          object btnAdatOutSyncBus: TExtRadioButton
            Tag = 3
            Left = 2
            Top = 28
            Width = 66
            Height = 15
            TabOrder = 2
            OnClick = DeviceGroupClick
            Caption = 'SyncBus'
            CaptionEnglish = 'SyncBus'
            CaptionGerman = 'SyncBus'
          end
        end
        object lbAdatPlayStart: TLabel
          Left = 80
          Top = 21
          Caption = 'Start/Stop:'
        end
        object pnAdatPlayStart: TPanel
          Left = 78
          Top = 35
          Width = 128
          Height = 56
          BevelOuter = bvNone
          Caption = ''
          TabOrder = 1
          object chkAdatOut_AllAutonom: TExtRadioButton
            Left = 2
            Top = 0
            Width = 124
            Height = 15
            TabOrder = 0
            OnClick = DeviceGroupClick
            Caption = 'Alle Ger'#228'te autonom'
            CaptionEnglish = 'All devices autonom'
            CaptionGerman = 'Alle Ger'#228'te autonom'
          end
          object chkAdatOut_AllSynchron: TExtRadioButton
            Left = 2
            Top = 14
            Width = 124
            Height = 15
            Checked = True
            TabOrder = 1
            OnClick = DeviceGroupClick
            Caption = 'Alle Ger'#228'te synchron'
            CaptionEnglish = 'All devices synchron'
            CaptionGerman = 'Alle Ger'#228'te synchron'
          end
          object chkAdatOut_SyncBus: TExtRadioButton
            Left = 2
            Top = 28
            Width = 124
            Height = 15
            TabOrder = 2
            OnClick = DeviceGroupClick
            Caption = 'SyncBus'
            CaptionEnglish = 'SyncBus'
            CaptionGerman = 'SyncBus'
          end
        end
      end
      object pnAdatRec: TPanel
        Left = 215
        Top = 194
        Width = 210
        Height = 93
        BevelInner = bvRaised
        BevelOuter = bvLowered
        Caption = ''
        TabOrder = 5
        object lbAdatRec: TExtLabel
          Left = 6
          Top = 4
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          ParentFont = False
          Caption = 'Adat Aufnahme:'
          CaptionEnglish = 'Adat Record:'
          CaptionGerman = 'Adat Aufnahme:'
        end
        object lbAdatRecClock: TExtLabel
          Left = 8
          Top = 21
          Width = 68
          Height = 28
          AutoSize = False
          WordWrap = True
          Caption = 'Clock von Clock 2'
          CaptionEnglish = 'Clock from Clock 2'
          CaptionGerman = 'Clock von Clock 2'
        end
        object lbAdatRecStart: TLabel
          Left = 80
          Top = 21
          Caption = 'Start/Stop:'
        end
        object pnAdatRecStart: TPanel
          Left = 78
          Top = 35
          Width = 128
          Height = 56
          BevelOuter = bvNone
          Caption = ''
          TabOrder = 0
          object chkAdatInp_AllAutonom: TExtRadioButton
            Left = 2
            Top = 0
            Width = 124
            Height = 15
            TabOrder = 0
            OnClick = DeviceGroupClick
            Caption = 'Alle Ger'#228'te autonom'
            CaptionEnglish = 'All devices autonom'
            CaptionGerman = 'Alle Ger'#228'te autonom'
          end
          object chkAdatInp_AllSynchron: TExtRadioButton
            Left = 2
            Top = 14
            Width = 124
            Height = 15
            Checked = True
            TabOrder = 1
            OnClick = DeviceGroupClick
            Caption = 'Alle Ger'#228'te synchron'
            CaptionEnglish = 'All devices synchron'
            CaptionGerman = 'Alle Ger'#228'te synchron'
          end
          object chkAdatInp_SyncBus: TExtRadioButton
            Left = 2
            Top = 28
            Width = 124
            Height = 15
            TabOrder = 2
            OnClick = DeviceGroupClick
            Caption = 'SyncBus'
            CaptionEnglish = 'SyncBus'
            CaptionGerman = 'SyncBus'
          end
        end
      end
    end
    object tabDsnd: TTabSheet
      Caption = 'DirectSound / GSIF'
      ImageIndex = 2
      object lbDirectSound: TLabel
        Left = 8
        Top = 6
        Caption = 'DirectSound:'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
      end
      object btnAutoLatency: TExtRadioButton
        Left = 16
        Top = 22
        Width = 190
        Height = 15
        TabOrder = 0
        OnClick = btnAutoLatencyClick
        Caption = ' Automatische &Latenz Erkennung'
        CaptionEnglish = ' Automatic &Latency Adjustment'
        CaptionGerman = ' Automatische &Latenz Erkennung'
      end
      object btnManLatency: TExtRadioButton
        Left = 16
        Top = 40
        Width = 160
        Height = 15
        TabOrder = 1
        OnClick = btnManLatencyClick
        Caption = ' Latenz manuell &einstellen:'
        CaptionEnglish = ' Adj&ust Latency Manually:'
        CaptionGerman = ' Latenz manuell &einstellen:'
      end
      object lbMs: TLabel
        Left = 178
        Top = 41
        Caption = '60'
        Width = 24
        Height = 14
        Alignment = taRightJustify
        AutoSize = False
      end
      object lbMsLabel: TLabel
        Left = 205
        Top = 41
        Caption = 'ms'
      end
      object barLatency: TTrackBar
        Left = 16
        Top = 58
        Width = 404
        Height = 26
        Min = 1
        Max = 100
        Position = 60
        PageSize = 10
        Frequency = 10
        TabOrder = 2
        OnChange = barLatencyChange
      end
      object lb1ms: TLabel
        Left = 9
        Top = 84
        Caption = '1'
        Width = 24
        Height = 14
        Alignment = taCenter
        AutoSize = False
      end
      object lb10ms: TLabel
        Left = 45
        Top = 84
        Caption = '10'
        Width = 24
        Height = 14
        Alignment = taCenter
        AutoSize = False
      end
      object lb20ms: TLabel
        Left = 84
        Top = 84
        Caption = '20'
        Width = 24
        Height = 14
        Alignment = taCenter
        AutoSize = False
      end
      object lb30ms: TLabel
        Left = 124
        Top = 84
        Caption = '30'
        Width = 24
        Height = 14
        Alignment = taCenter
        AutoSize = False
      end
      object lb40ms: TLabel
        Left = 164
        Top = 84
        Caption = '40'
        Width = 24
        Height = 14
        Alignment = taCenter
        AutoSize = False
      end
      object lb50ms: TLabel
        Left = 204
        Top = 84
        Caption = '50'
        Width = 24
        Height = 14
        Alignment = taCenter
        AutoSize = False
      end
      object lb60ms: TLabel
        Left = 243
        Top = 84
        Caption = '60'
        Width = 24
        Height = 14
        Alignment = taCenter
        AutoSize = False
      end
      object lb70ms: TLabel
        Left = 283
        Top = 84
        Caption = '70'
        Width = 24
        Height = 14
        Alignment = taCenter
        AutoSize = False
      end
      object lb80ms: TLabel
        Left = 323
        Top = 84
        Caption = '80'
        Width = 24
        Height = 14
        Alignment = taCenter
        AutoSize = False
      end
      object lb90ms: TLabel
        Left = 362
        Top = 84
        Caption = '90'
        Width = 24
        Height = 14
        Alignment = taCenter
        AutoSize = False
      end
      object lb100ms: TLabel
        Left = 402
        Top = 84
        Caption = '100'
        Width = 24
        Height = 14
        Alignment = taCenter
        AutoSize = False
      end
      object chkWriteIsPlayCursor: TExtCheckBox
        Left = 16
        Top = 104
        Width = 170
        Height = 17
        TabOrder = 3
        OnClick = chkWriteIsPlayCursorClick
        Caption = ' &Optimiertes Cursor Handling'
        CaptionEnglish = ' &Optimized Cursor Handling'
        CaptionGerman = ' &Optimiertes Cursor Handling'
      end
      object chkRestricted: TExtCheckBox
        Left = 16
        Top = 128
        Width = 192
        Height = 17
        TabOrder = 4
        OnClick = chkRestrictedClick
        Caption = ' Wiedergabe Format begrenzen auf:'
        CaptionEnglish = ' Restrict Playback Format to:'
        CaptionGerman = ' Wiedergabe Format begrenzen auf:'
      end
      object boxRestrictedRes: TComboBox
        Left = 212
        Top = 126
        Width = 62
        Height = 21
        Style = csDropDownList
        Items.Strings = (
        '8 bit'
        '16 bit')
        TabOrder = 5
        OnChange = boxRestrictedResChange
      end
      object boxRestrictedRate: TComboBox
        Left = 280
        Top = 126
        Width = 76
        Height = 21
        Style = csDropDownList
        Items.Strings = (
        '44100 Hz'
        '48000 Hz')
        TabOrder = 6
        OnChange = boxRestrictedRateChange
      end
      object lbstereo: TLabel
        Left = 362
        Top = 130
        Caption = 'Stereo'
      end
      object chkRestrictedDev: TExtCheckBox
        Left = 16
        Top = 152
        Width = 246
        Height = 17
        TabOrder = 7
        OnClick = chkRestrictedDevClick
        Caption = ' Verf'#252'gbare Wiedergabeger'#228'te begrenzen auf:'
        CaptionEnglish = ' Available Playback Devices limited to:'
        CaptionGerman = ' Verf'#252'gbare Wiedergabeger'#228'te begrenzen auf:'
      end
      object boxDevices: TComboBox
        Left = 264
        Top = 150
        Width = 155
        Height = 21
        Style = csDropDownList
        DropDownCount = 7
        TabOrder = 8
        OnChange = boxDevicesChange
      end
      object Bevel4: TBevel
        Left = 8
        Top = 182
        Width = 411
        Height = 2
        Shape = bsTopLine
      end
      object lbGsif: TLabel
        Left = 8
        Top = 190
        Caption = 'GigaSampler / GigaStudio:'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
      end
      object lbKerning: TExtLabel
        Left = 16
        Top = 214
        Caption = 'Granularit'#228't:'
        CaptionEnglish = 'Granularity:'
        CaptionGerman = 'Granularit'#228't:'
      end
      object lbFine: TExtLabel
        Left = 84
        Top = 214
        Width = 40
        Height = 14
        Alignment = taRightJustify
        AutoSize = False
        Caption = 'Fein'
        CaptionEnglish = 'Fine'
        CaptionGerman = 'Fein'
      end
      object tckKerning: TTrackBar
        Left = 128
        Top = 208
        Width = 200
        Height = 26
        Max = 3
        Position = 3
        PageSize = 1
        TabOrder = 9
        OnChange = tckKerningChange
      end
      object lbCoarse: TExtLabel
        Left = 335
        Top = 214
        Caption = 'Grob'
        CaptionEnglish = 'Coarse'
        CaptionGerman = 'Grob'
      end
      object lbPreloadCaption: TExtLabel
        Left = 16
        Top = 250
        Caption = 'Latenz:'
        CaptionEnglish = 'Latency:'
        CaptionGerman = 'Latenz:'
      end
      object lbLow: TExtLabel
        Left = 84
        Top = 250
        Width = 40
        Height = 14
        Alignment = taRightJustify
        AutoSize = False
        Caption = 'Niedrig'
        CaptionEnglish = 'Low'
        CaptionGerman = 'Niedrig'
      end
      object tckPreload: TTrackBar
        Left = 128
        Top = 244
        Width = 200
        Height = 26
        Min = 2
        Max = 50
        Position = 8
        PageSize = 4
        Frequency = 4
        TabOrder = 10
        OnChange = tckPreloadChange
      end
      object lbHigh: TExtLabel
        Left = 335
        Top = 250
        Caption = 'Hoch'
        CaptionEnglish = 'High'
        CaptionGerman = 'Hoch'
      end
    end
    object tabMisc: TTabSheet
      Caption = 'Sonstiges/Info'
      ImageIndex = 3
      object lbErrors: TExtLabel
        Left = 8
        Top = 8
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
        Caption = 'Fehlermeldungen:'
        CaptionEnglish = 'Error Messages:'
        CaptionGerman = 'Fehlermeldungen:'
      end
      object chkNoMsgRate: TExtCheckBox
        Left = 16
        Top = 28
        Width = 260
        Height = 17
        TabOrder = 0
        OnClick = chkNoMsgRateClick
        Caption = ' Deaktiviere Meldungen zu Samplerate Konflikten'
        CaptionEnglish = ' Disable Messages about Samplerate Conflicts'
        CaptionGerman = ' Deaktiviere Meldungen zu Samplerate Konflikten'
      end
      object chkNoMsgDevConflict: TExtCheckBox
        Left = 16
        Top = 50
        Width = 345
        Height = 17
        TabOrder = 1
        OnClick = chkNoMsgDevConflictClick
        Caption = ' Deaktiviere Meldungen zu Ger'#228'tekonflikten (ADAT gegen Digital)'
        CaptionEnglish = ' Disable Messages about Device Conflicts (ADAT against Digital)'
        CaptionGerman = ' Deaktiviere Meldungen zu Ger'#228'tekonflikten (ADAT gegen Digital)'
      end
      object btnInfo: TExtButton
        Left = 336
        Top = 258
        Width = 83
        Height = 25
        TabOrder = 2
        OnClick = btnInfoClick
        Caption = 'Info ...'
        CaptionEnglish = 'About ...'
        CaptionGerman = 'Info ...'
      end
    end
  end
  object btnNext: TExtButton
    Left = 4
    Top = 328
    Width = 33
    Height = 25
    TabOrder = 1
    OnClick = btnNextClick
    Caption = '>>'
    CaptionEnglish = '>>'
    CaptionGerman = '>>'
  end
  object btnCancel: TExtButton
    Left = 200
    Top = 328
    Width = 75
    Height = 25
    Cancel = True
    TabOrder = 2
    OnClick = btnCancelClick
    Caption = '&Abbruch'
    CaptionEnglish = '&Cancel'
    CaptionGerman = '&Abbruch'
  end
  object btnApply: TExtButton
    Left = 282
    Top = 328
    Width = 75
    Height = 25
    Enabled = False
    TabOrder = 3
    OnClick = btnApplyClick
    Caption = #220'&bernehmen'
    CaptionEnglish = '&Apply'
    CaptionGerman = #220'&bernehmen'
  end
  object btnOk: TExtButton
    Left = 364
    Top = 328
    Width = 75
    Height = 25
    Default = True
    TabOrder = 4
    OnClick = btnOkClick
    Caption = '&Ok'
    CaptionEnglish = '&Ok'
    CaptionGerman = '&Ok'
  end
end
